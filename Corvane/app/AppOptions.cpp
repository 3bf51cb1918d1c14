/*
 * Turns the command line into an AppOptions value and leaves acting on it to the caller. The
 * arguments are first rewritten so that a bare --simulate has a value, then parsed, then copied
 * into the result in a fixed order. Bad usage comes back as text in `error`, and help or version
 * text in `output`; nothing is printed here. A replay is read from disk during parsing, so an
 * unreadable capture is reported like a wrong option.
 */
#include "AppOptions.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include "CaptureFile.h"

namespace corvane {

namespace {
const QString kDefaultSimulated = QStringLiteral("IQOS ILUMA i PRIME");
}

AppOptions parseAppOptions(const QStringList& arguments) {
  QCommandLineParser parser;
  parser.setApplicationDescription(
      QStringLiteral("Companion app for ILUMA heated-tobacco devices over Bluetooth Low Energy.\n"
                     "Without --simulate it uses the machine's Bluetooth (BlueZ)."));
  // Makes -help or -lang read as one long option instead of a run of single letters.
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                QStringLiteral("Show this help and exit."));
  const QCommandLineOption version(QStringLiteral("version"), QStringLiteral("Show the version and exit."));
  const QCommandLineOption simulate(
      QStringLiteral("simulate"),
      QStringLiteral("Run on a built-in simulated device; its name decides the model (default: %1).")
          .arg(kDefaultSimulated),
      QStringLiteral("name"));
  const QCommandLineOption config(
      QStringLiteral("config"),
      QStringLiteral("Keep preferences in this file instead of ~/.config/Corvane/Corvane.conf."),
      QStringLiteral("file"));
  const QCommandLineOption tour(
      QStringLiteral("tour"),
      QStringLiteral("Walk through the app's states and write one PNG per state (needs --simulate)."),
      QStringLiteral("dir"));
  const QCommandLineOption lang(
      QStringLiteral("lang"),
      QStringLiteral("Language of the screens: zh (the default) or en; otherwise the system's."),
      QStringLiteral("code"));
  const QCommandLineOption hidden(QStringLiteral("hidden"),
                                  QStringLiteral("Start in the tray without opening the window (at login, say); "
                                                 "where the desktop has no tray, the window opens."));
  const QCommandLineOption replay(
      QStringLiteral("replay"), QStringLiteral("Run on a device that answers as this capture (a BTSnoop file) shows."),
      QStringLiteral("file"));
  parser.addOptions({help, version, simulate, replay, config, tour, lang, hidden});

  // "--simulate" alone names the default device: the parser's options either always or never
  // take a value.
  QStringList args = arguments;
  // Index 0 is the program's name. {corvane, --simulate, --hidden} gets the default name, since
  // the next word starts with a dash; {corvane, --simulate, X} is left alone and the parser takes
  // X as the name.
  for (int i = 1; i < args.size(); ++i)
    if (args[i] == QLatin1String("--simulate") && (i + 1 >= args.size() || args[i + 1].startsWith(QLatin1Char('-'))))
      args[i] = QStringLiteral("--simulate=") + kDefaultSimulated;

  AppOptions o;
  // parse() only reports failure, where process() would print the message and end the program
  // itself.
  if (!parser.parse(args)) {
    o.error = parser.errorText();
    return o;
  }
  if (!parser.positionalArguments().isEmpty()) {
    o.error = QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().first());
    return o;
  }
  // Help, then version, return before any value is looked at, so --help --lang fr still shows the
  // help.
  if (parser.isSet(help)) {
    // The parser words its help from the application object. Made here and kept (the process
    // ends after printing), never destroyed before the real one: that would undo what Qt Quick
    // registers, the accessibility of every item among it.
    static int argc = 1;
    // Static because QCoreApplication keeps references to argc and argv, which must stay valid as
    // long as the object does.
    static char name[] = "corvane";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
    o.output = parser.helpText();
    return o;
  }
  if (parser.isSet(version)) {
    o.output = QStringLiteral("corvane %1\n").arg(QStringLiteral(CORVANE_VERSION));
    return o;
  }
  if (parser.isSet(simulate)) o.simulate = parser.value(simulate);
  if (parser.isSet(replay)) {
    auto recording = readCaptureFile(parser.value(replay).toStdString());
    if (!recording) {
      o.error = QString::fromStdString(recording.error().localizedDescription());
      return o;
    }
    o.replay = std::make_shared<const capture::Recording>(std::move(recording.value()));
    // An explicit --simulate name wins over the one derived from the capture. Either way
    // `simulate` is set, so --replay alone also satisfies the --tour check below.
    if (!o.simulate) o.simulate = QString::fromStdString(capture::replayName(*o.replay));
  }
  if (parser.isSet(config)) o.config = parser.value(config);
  if (parser.isSet(tour)) o.tourDir = parser.value(tour);
  o.hidden = parser.isSet(hidden);
  if (parser.isSet(lang)) {
    o.language = parser.value(lang);
    // Only the prefix counts: zh_CN and en_GB pass, fr does not. The rejected value stays in
    // `language`, so `error` has to be looked at first.
    if (!o.language->startsWith(QLatin1String("zh")) && !o.language->startsWith(QLatin1String("en")))
      o.error = QStringLiteral("unsupported language '%1' (zh or en)").arg(*o.language);
  }
  if (o.tourDir && !o.simulate) o.error = QStringLiteral("--tour needs --simulate");
  return o;
}

}  // namespace corvane
