/*
 * Looks up a declared Qt property by name and writes a value to it after converting it to the
 * property's type. Both public functions find the property through propertyIndex.
 */
#include "frame/shell/PropertyHelpers.h"

#include <QMetaProperty>

namespace qw {

namespace {
int propertyIndex(const QObject* o, const QString& name)
{
    return o ? o->metaObject()->indexOfProperty(name.toLatin1().constData()) : -1;
}
} // namespace

bool HasProp(const QObject* component, const QString& propertyName)
{
    return propertyIndex(component, propertyName) >= 0;
}

bool SetPropFromVariant(QObject* component, const QString& propertyName, const QVariant& value)
{
    // Tested separately because propertyIndex gives -1 for a null object and for a missing
    // property, which return different results here.
    if (!component)
        return false;
    const int i = propertyIndex(component, propertyName);
    if (i < 0)
        return true;
    const QMetaProperty p = component->metaObject()->property(i);
    if (!p.isWritable())
        return false;
    QVariant v;
    // Handled before the switch, whose cases list no enumeration types. Text that is not a number
    // is written as 0.
    if (p.isEnumType()) {
        p.write(component, QVariant(value.toInt()));
        return true;
    }
    switch (p.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::QChar:
    case QMetaType::Bool:
        // Every whole-number type passes through long long; the convert below narrows it, so 5
        // becomes true for a bool.
        v = value.toLongLong();
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        v = value.toDouble();
        break;
    case QMetaType::QString:
    case QMetaType::QByteArray:
        v = value.toString();
        break;
    case QMetaType::QVariant:
        p.write(component, value);
        return true;
    default:
        return false;
    }
    if (!v.convert(p.metaType()))
        return false;
    p.write(component, v);
    return true;
}

} // namespace qw
