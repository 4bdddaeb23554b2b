#pragma once
// Setting and testing a property of an object by name (the properties an
// object declares to Qt's meta-object system).
#include <QObject>
#include <QString>
#include <QVariant>

namespace qw {

// False for no object. True, with nothing set, when the object has no such
// property. Otherwise whole numbers, characters, enumerations and flags get
// the value as an integer, floating properties as a number, texts as a text,
// variant properties the value itself (true); properties of any other type
// are left alone (false).
bool SetPropFromVariant(QObject* component, const QString& propertyName, const QVariant& value);
// The object is given and has a property of that name.
bool HasProp(const QObject* component, const QString& propertyName);

} // namespace qw
