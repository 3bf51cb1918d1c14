#pragma once
// Moves an item among its siblings, for screens whose items a screen reader lists in their order
// (QML cannot call QQuickItem::stackBefore: its const argument does not convert from JavaScript).
#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QQuickItem>

namespace corvane {

class ItemOrder final : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
 public:
  // `item` just before `sibling` among their parent's children; nothing when they are not siblings.
  Q_INVOKABLE void placeBefore(QQuickItem* item, QQuickItem* sibling) const {
    if (item && sibling && item != sibling && item->parentItem() == sibling->parentItem()) item->stackBefore(sibling);
  }
};

}  // namespace corvane
