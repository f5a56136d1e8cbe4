#pragma once
#include "app/UfrmPrincipal.h"

// The 40 entries of the main window's list, in their fixed order.
const ToolTable &toolTable();
