#pragma once
// The control panel's footer line: which controller and which server version this is.

#include <QString>

#include "models/status/server_status.h"

// "Kiv Control <version>  •  Server <version> (npm latest)" when a server version is known (the
// running one, else the installed one), "…  •  Server self-managed" for a server managed in place,
// else "…  •  Server not installed".
QString footerLabel(const QString& controllerVersion, const ServerStatus& status);
