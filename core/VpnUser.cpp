/*
 * Stores login, password and expiry as given, without checking them.
 */
#include "core/VpnUser.h"

VpnUser::VpnUser(const QString& login, const QString& password, const QDateTime& expire)
    : login_(login)
    , password_(password)
    , expire_(expire)
{ }
