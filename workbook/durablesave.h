#pragma once
// Saving moved to the shared file-save library; this name stays for the workbook's own users.
#include "shell/core/filesave/durablesave.h"
