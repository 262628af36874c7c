/*
 * Defines the lcClients category, with debug messages off by default.
 */
#include "shared/SharedLogging.h"

Q_LOGGING_CATEGORY(lcClients, "corvana.clients", QtInfoMsg)
