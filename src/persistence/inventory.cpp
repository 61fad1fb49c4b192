#include "persistence/inventory.h"

namespace grimtrail {}  // namespace grimtrail
