// The groups of assets the generator writes, each under the asset root `out`.
#pragma once
#include <filesystem>
#include <functional>
#include <vector>

namespace assetgen {

using Task = std::function<void()>;

// Each appends independent jobs that write their files when run (in any order, on any thread).
void addSheetTasks(const std::filesystem::path& out, std::vector<Task>& tasks);
void addStripTasks(const std::filesystem::path& out, std::vector<Task>& tasks);
void addBackgroundTasks(const std::filesystem::path& out, std::vector<Task>& tasks);
void addParticleTasks(const std::filesystem::path& out, std::vector<Task>& tasks);
// The application icon, for the desktop entry only.
void addIconTasks(const std::filesystem::path& out, std::vector<Task>& tasks);

}  // namespace assetgen
