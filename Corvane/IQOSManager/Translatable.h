#pragma once
// QT_TRANSLATE_NOOP("Logic", …) marks a screen text for translation without needing Qt: the
// text stays the Chinese source, the bridge looks it up in that context ("Logic", "Settings") of
// the app's translation, and Qt's lupdate finds it by the macro's name.
#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(context, text) text
#endif
