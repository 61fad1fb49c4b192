// The saved game of one mode, as one record from the moment it is made to the file: its three
// blocks are named where they are filled, so no caller can hand them over in the wrong order.
// The blocks are written by their own modules (the level manager, the points manager, the
// board) and read back by them.
#pragma once
#include <nlohmann/json.hpp>

namespace grimtrail {

struct SavedGame {
    nlohmann::json levelData = nlohmann::json::object();
    nlohmann::json pointData = nlohmann::json::object();
    nlohmann::json boardData = nlohmann::json::object();

    // The record {levelData, pointData, boardData} the file holds.
    nlohmann::json toJson() const {
        return {{"levelData", levelData}, {"pointData", pointData}, {"boardData", boardData}};
    }
};

}  // namespace grimtrail
