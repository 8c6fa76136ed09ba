#pragma once

#include "admin/AdminTool.h"

namespace admin {

// Reads a new user's password from standard input: on a terminal without echo and asked twice,
// so a typing error is caught; otherwise (a pipe or a file) its first line.
PasswordInput readPasswordFromStandardInput(const QString& login);

} // namespace admin
