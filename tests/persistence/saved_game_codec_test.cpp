// The typed saved game against the files it comes from and goes to: a saved game of each mode
// goes back out as it came in, byte for byte, with the fields this release does not know in
// every block; a damaged field is checked as the file's checks always did, and what is left
// unusable is absent from the record for its reader to say so.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "persistence/saved-game-codec.h"
#include "platform/log.h"

using namespace grimtrail;
using nlohmann::json;

namespace {

// A board as the game writes it, one cell of each kind of cover.
json boardOf(int piecesGroup) {
    json rows = json::object();
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 7; ++c)
            rows[std::to_string(r)][std::to_string(c)] = {{"value", 1 + (r + c) % 5},
                                                          {"colorValue", 0}};
    rows["0"]["0"]["isContainLockedPiece"] = true;
    rows["1"]["1"]["isContainFrozenPiece"] = true;
    rows["2"]["2"]["isContainTile"] = true;
    rows["3"]["3"] = {{"value", 103}, {"colorValue", 4}};
    rows["4"]["4"] = {{"value", 999}, {"colorValue", 0}};
    return {{"piecesGroup", piecesGroup}, {"board", rows}};
}

SavedGame decode(const std::string& text, Log& log) {
    FieldReport report(log, "2game-data");
    return decodeSavedGame(json::parse(text), report);
}

TEST(SavedGameCodec, ASavedGameOfEachModeGoesBackOutAsItCameInWithItsUnknownFields) {
    const json modeRecords[] = {
        json::object(),  // Zombie Strike keeps none
        {{"collectibleItems",
          {{"item1Qty", 3},
           {"item2Qty", 0},
           {"item3Qty", 9},
           {"item4Qty", 1},
           {"item5Qty", 12},
           {"steps", 41},
           {"later", "x"}}}},
        {{"scorePanicMode",
          {{"score", 960},
           {"later",
            [] {
                return json::array({1, 2});
            }()}}}},
        {{"collectibleAnyItems", {{"itemAnyQty", 64}, {"later", nullptr}}}},
    };
    for (int mode = 0; mode < 4; ++mode) {
        SCOPED_TRACE(mode);
        json level = {{"gameOver", false},
                      {"level", 7},
                      {"score", 54321},
                      {"remainingTime", 77},
                      {"mode", mode},
                      {"isActiveZenMode", false},
                      {"laterLevelField", {{"a", 1.5}}}};
        level.update(modeRecords[mode]);
        json board = boardOf(mode + 1);
        board["laterBoardField"] = "x";
        board["board"]["7"] = {{"0", {{"value", 1}}}};    // a row beyond the board
        board["board"]["5"]["7"] = 1;                     // a column beyond it
        board["board"]["6"]["6"]["laterCellField"] = -2;  // a cell's own
        board["board"]["6"]["5"]["value"] = "red";        // no piece this release knows
        board["board"]["6"]["4"] = "gone";                // no cell at all
        const json record = {{"levelData", level},
                             {"pointData", {{"levelPoints", 290}, {"laterPoints", true}}},
                             {"boardData", board},
                             {"laterBlock", {{"x", 1}}}};
        const std::string text = record.dump();

        Log log(false);
        const SavedGame game = decode(text, log);
        EXPECT_EQ(encodeSavedGame(game).dump(), text);
        EXPECT_TRUE(log.lines().empty()) << log.lines().front();

        ASSERT_TRUE(game.levelData && game.pointData && game.boardData);
        EXPECT_EQ(game.levelData->level, 7);
        EXPECT_EQ(game.levelData->remainingTime, 77);
        EXPECT_EQ(game.pointData->levelPoints, 290);
        EXPECT_EQ(game.boardData->piecesGroup, mode + 1);
        EXPECT_EQ(game.levelData->collectibleItems.has_value(), mode == 1);
        EXPECT_EQ(game.levelData->scorePanicMode.has_value(), mode == 2);
        EXPECT_EQ(game.levelData->collectibleAnyItems.has_value(), mode == 3);
        if (mode == 1) {
            EXPECT_EQ(game.levelData->collectibleItems->itemQty.at(3), 9);
        }
        const auto& rows = game.boardData->board->rows;
        EXPECT_EQ(rows[3]->cells[3]->colorValue, 4);
        EXPECT_EQ(rows[0]->cells[0]->isContainLockedPiece, true);
        EXPECT_FALSE(rows[6]->cells[5]->value) << "a text is no piece";
        EXPECT_FALSE(rows[6]->cells[4]) << "a text is no cell";
    }
}

// What the board block's writer gives for the game's own board: the same text as the file of
// a board, through the board's record.
TEST(SavedGameCodec, ABoardBlockOnItsOwnGoesBackOutAsItCameIn) {
    const json board = boardOf(1);
    const auto block = decodeBoardBlock(board);
    ASSERT_TRUE(block);
    EXPECT_EQ(encodeBoardBlock(*block).dump(), board.dump());
    for (const json& nothing : {json(), json::array(), json("board")})
        EXPECT_FALSE(decodeBoardBlock(nothing)) << nothing.dump();
}

// Damaged fields, as the saved game's checks have always taken them: each gets its line and is
// repaired or left out, and the field left out is absent from the record (its reader then says
// what it plays instead).
TEST(SavedGameCodec, ABrokenFieldIsRepairedOrLeftOutWithItsLine) {
    struct Case {
        const char* text;
        const char* line;  // the start of the one line, or "" for none
        std::function<void(const SavedGame&)> expect;
    };
    const Case cases[] = {
        {R"({"levelData":{"level":"7"}})", "WARNING: 2game-data: levelData.level holds the text",
         [](const SavedGame& g) { EXPECT_FALSE(g.levelData->level); }},
        {R"({"levelData":{"level":0}})", "WARNING: 2game-data: levelData.level holds the number 0",
         [](const SavedGame& g) { EXPECT_FALSE(g.levelData->level); }},
        {R"({"levelData":{"level":4.0}})", "",
         [](const SavedGame& g) { EXPECT_EQ(g.levelData->level, 4); }},
        {R"({"levelData":{"score":-5}})", "WARNING: 2game-data: levelData.score holds",
         [](const SavedGame& g) { EXPECT_EQ(g.levelData->score, 0); }},
        {R"({"levelData":{"score":1e12}})", "WARNING: 2game-data: levelData.score holds",
         [](const SavedGame& g) { EXPECT_EQ(g.levelData->score, 2147483647); }},
        {R"({"levelData":{"gameOver":1}})", "WARNING: 2game-data: levelData.gameOver holds",
         [](const SavedGame& g) { EXPECT_EQ(g.levelData->gameOver, true); }},
        {R"({"levelData":{"gameOver":"yes"}})", "WARNING: 2game-data: levelData.gameOver holds",
         [](const SavedGame& g) { EXPECT_FALSE(g.levelData->gameOver); }},
        {R"({"levelData":[1]})", "WARNING: 2game-data: levelData holds a list",
         [](const SavedGame& g) { EXPECT_FALSE(g.levelData); }},
        {R"({"levelData":{"collectibleItems":{"item2Qty":"x","item3Qty":2,"later":1}}})",
         "WARNING: 2game-data: levelData.collectibleItems.item2Qty holds",
         [](const SavedGame& g) {
             const auto& bones = *g.levelData->collectibleItems;
             EXPECT_EQ(bones.itemQty, (std::map<int, int64_t>{{3, 2}}));
             EXPECT_FALSE(bones.steps);
             EXPECT_EQ(bones.extra.fields.size(), 1u);
         }},
        {R"({"levelData":{"scorePanicMode":{"score":-1}}})",
         "WARNING: 2game-data: levelData.scorePanicMode.score holds",
         [](const SavedGame& g) { EXPECT_EQ(g.levelData->scorePanicMode->score, 0); }},
        {R"({"levelData":{"collectibleAnyItems":5}})",
         "WARNING: 2game-data: levelData.collectibleAnyItems holds the number 5",
         [](const SavedGame& g) { EXPECT_FALSE(g.levelData->collectibleAnyItems); }},
        {R"({"pointData":{"levelPoints":12.0}})", "",
         [](const SavedGame& g) { EXPECT_EQ(g.pointData->levelPoints, 12); }},
        {R"({"pointData":{"levelPoints":12.5}})", "WARNING: 2game-data: pointData.levelPoints",
         [](const SavedGame& g) { EXPECT_FALSE(g.pointData->levelPoints); }},
        {R"({"boardData":"nonsense"})", "WARNING: 2game-data: boardData holds the text",
         [](const SavedGame& g) { EXPECT_FALSE(g.boardData); }},
        // The board's cells are the board's to judge when it lays them out.
        {R"({"boardData":{"board":{"0":{"0":{"value":77,"colorValue":"red"}}}}})", "",
         [](const SavedGame& g) {
             const auto& cell = *g.boardData->board->rows[0]->cells[0];
             EXPECT_EQ(cell.value, 77);
             EXPECT_FALSE(cell.colorValue);
             EXPECT_EQ(cell.extra.fields.at("colorValue"), "\"red\"");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Log log(false);
        const SavedGame game = decode(c.text, log);
        if (*c.line) {
            ASSERT_EQ(log.lines().size(), 1u);
            EXPECT_TRUE(log.lines()[0].starts_with(c.line)) << log.lines()[0];
        } else {
            EXPECT_TRUE(log.lines().empty()) << log.lines().front();
        }
        c.expect(game);
    }
}

}  // namespace
