/*
 * Picks the asset folder by testing the disk once: the installed folder wins if it exists, and the
 * build tree is returned without a check.
 */
#include "game/asset-folder.h"

#include <filesystem>
#include <system_error>

namespace grimtrail {

std::string findAssetFolder(const std::string& executableDir, const std::string& installedRelative,
                            const std::string& buildTree) {
    if (!executableDir.empty()) {
        const auto installed =
            (std::filesystem::path(executableDir) / installedRelative).lexically_normal();
        // With the error code, a failed lookup counts as no folder instead of throwing.
        std::error_code ec;
        if (std::filesystem::is_directory(installed, ec)) {
            // Without the separator that lexically_normal leaves after a folder.
            auto text = installed.string();
            while (text.size() > 1 && text.back() == '/') text.pop_back();
            return text;
        }
    }
    return buildTree;
}

}  // namespace grimtrail
