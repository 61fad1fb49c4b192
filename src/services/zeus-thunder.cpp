#include "services/zeus-thunder.h"

namespace grimtrail {}  // namespace grimtrail
