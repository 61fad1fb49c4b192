#include "presentation/datablock.h"

namespace grimtrail {}  // namespace grimtrail
