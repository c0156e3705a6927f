#include "ui/Announcer.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace tonnix {

namespace {

QAccessibleInterface *announcerAccessibleFactory(const QString &, QObject *object)
{
    if (auto *announcer = qobject_cast<Announcer *>(object))
        return new QAccessibleWidget(announcer, QAccessible::Notification);
    return nullptr;
}

} // namespace

Announcer::Announcer(QWidget *parent)
    : QWidget(parent)
{
    // Qt keeps one interface per object once asked for it. A screen reader that already runs may
    // have asked while QWidget's constructor ran, when this was a plain widget yet: that plain
    // interface goes, so that the next one asked for comes from the factory.
    QAccessible::installFactory(&announcerAccessibleFactory);
    if (QAccessible::isActive()) {
        QAccessibleInterface *made = QAccessible::queryAccessibleInterface(this);
        if (made && made->role() != QAccessible::Notification)
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
    }
    setObjectName(QStringLiteral("announcer"));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(0, 0, 1, 1);
    hide();
}

void Announcer::announce(const QString &text)
{
    message = text;
    // A notification is spoken as it appears, with its name: hidden first, so that the same
    // words twice are said twice.
    hide();
    setAccessibleName(text);
    show();
}

} // namespace tonnix
