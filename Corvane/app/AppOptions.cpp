#include "AppOptions.h"

namespace corvane {

AppOptions parseAppOptions(const QStringList& args) {
  AppOptions o;
  for (int i = 1; i < args.size(); ++i) {
    const QString& a = args[i];
    if (a == "--simulate") {
      o.simulate = QStringLiteral("IQOS ILUMA i PRIME");
    } else if (a.startsWith("--simulate=")) {
      o.simulate = a.mid(11);
    } else if (a == "--config" || a == "--tour") {
      if (i + 1 >= args.size()) {
        o.error = "option '" + a + "' needs a value";
        return o;
      }
      (a == "--config" ? o.config : o.tourDir) = args[++i];
    } else if (a.startsWith("--config=")) {
      o.config = a.mid(9);
    } else if (a.startsWith("--tour=")) {
      o.tourDir = a.mid(7);
    } else {
      o.error = "unknown option '" + a + "'";
      return o;
    }
  }
  if (o.tourDir && !o.simulate) o.error = "--tour needs --simulate";
  return o;
}

}  // namespace corvane
