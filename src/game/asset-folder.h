// Where the generated assets are when no --assets names them: beside an installed game (the
// executable in <prefix>/bin, its assets in <prefix>/share/grimtrail/assets), found from the
// executable's own folder so that a moved or copied installation keeps working, else the build
// tree the executable was built in.
#pragma once
#include <string>

namespace grimtrail {

// `executableDir` is the folder the running executable is in (empty when unknown),
// `installedRelative` the installed asset folder relative to it, `buildTree` the folder the
// build generated the assets into.
std::string findAssetFolder(const std::string& executableDir, const std::string& installedRelative,
                            const std::string& buildTree);

}  // namespace grimtrail
