#pragma once
// LinkDevice and UnlinkDevice: which device ids sign in to the caller's
// account, so that a later device sign-in reaches it (the game moves a device
// to the account of its social identity this way). Only a device id's hash is
// stored, as at sign-in. A device linked to another account moves only when
// the caller says so (forceLink); that account can then no longer be reached
// from the device.
#include "services/backend/Api.h"

namespace services::backend {

void AddDeviceOperations(OperationTable& table);

}  // namespace services::backend
