#include <QtQml/qqmlextensionplugin.h>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>

#include "HeroPictures.h"
#include "QuickHarness.h"

Q_IMPORT_QML_PLUGIN(CorvanePlugin)

class Setup : public QObject {
  Q_OBJECT
 public slots:
  void qmlEngineAvailable(QQmlEngine* engine) {
    engine->addImportPath("qrc:/");  // the app's module is linked in, its qmldir lives in the resources
    engine->rootContext()->setContextProperty("harness", &harness_);
    corvane::addHeroPictures(*engine);
  }

 private:
  QuickHarness harness_;
};

QUICK_TEST_MAIN_WITH_SETUP(corvane_quick, Setup)

#include "main.moc"
