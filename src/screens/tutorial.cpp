#include "screens/tutorial.h"

namespace grimtrail {}  // namespace grimtrail
