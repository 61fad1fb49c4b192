/*
 * Checks the reading of particle descriptions at two levels. parsePex turns text into a set of
 * named numbers plus a texture name, or gives nothing and fills an error string; loadPexFile does
 * the same for a file and reports a failure through the log. The tests go from the game's real
 * descriptions, through small texts with variant or broken content, to files written into a
 * temporary folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/log.h"
#include "platform/pex.h"
#include "presentation/effect-generator.h"

namespace grimtrail {
namespace {

// GRIMTRAIL_TEST_ASSETS must expand to a string holding the asset root; the separating slash is
// added here.
std::string particleFile(const std::string& name) {
    return std::string(GRIMTRAIL_TEST_ASSETS) + "/images/effects/particles/" + name;
}

// Puts the body inside the expected root element, so a case shows only the part it is about. Cases
// about the root or a cut-off text write out the whole text instead.
std::string pex(const std::string& body) {
    return "<?xml version=\"1.0\"?>\n<particleEmitterConfig>\n" + body +
           "\n</particleEmitterConfig>\n";
}

TEST(PexLoader, ReadsEveryPropertyOfTheTwelveDescriptions) {
    Log log(false);
    for (const char* name : EffectGenerator::EFFECT_NAMES) {
        // Adds the effect's name to each failure message inside this pass of the loop.
        SCOPED_TRACE(name);
        auto params = loadPexFile(particleFile(std::string(name) + ".pex"), log);
        // Asserted, not just expected, because the following lines dereference params.
        ASSERT_TRUE(params.has_value());
        // The name lists end with a null pointer, which is what stops these loops.
        for (const char* const* k = kPexScalarNames; *k; ++k) EXPECT_TRUE(params->has(*k)) << *k;
        for (const char* const* k = kPexVectorNames; *k; ++k) {
            // A vector is stored flat as two numbers: the element gravity becomes the keys
            // gravityx and gravityy.
            EXPECT_TRUE(params->has(std::string(*k) + "x")) << *k;
            EXPECT_TRUE(params->has(std::string(*k) + "y")) << *k;
        }
        for (const char* const* k = kPexColorNames; *k; ++k) {
            // Colours are flattened in the same way, so startColor gives startColorRed through
            // startColorAlpha.
            for (const char* part : {"Red", "Green", "Blue", "Alpha"})
                EXPECT_TRUE(params->has(std::string(*k) + part)) << *k << part;
        }
        // The burst effect shares the picture of pumpkin-fire; the others have a picture named
        // after themselves.
        const std::string texture = std::string(name) == "pumpkin-fire-burst"
                                        ? "pumpkin-fire.png"
                                        : std::string(name) + ".png";
        EXPECT_EQ(params->textureFileName, texture);
        EXPECT_TRUE(std::filesystem::exists(particleFile(params->textureFileName)));
    }
    // Loading a good description writes nothing to the log.
    EXPECT_TRUE(log.lines().empty());

    // Values land under the right keys (numbers as the art writes them).
    auto rain = loadPexFile(particleFile("rain.pex"), log);
    ASSERT_TRUE(rain);
    EXPECT_EQ(rain->get("sourcePositionVariancex"), 200);
    EXPECT_EQ(rain->get("sourcePositionVariancey"), 0);
    EXPECT_EQ(rain->get("angle"), 100);
    EXPECT_EQ(rain->get("gravityy"), 200);
    // The comparison is exact, so the number must remain a double all the way: 0.55 rounded to a
    // float would no longer be equal.
    EXPECT_EQ(rain->get("startColorAlpha"), 0.55);
    EXPECT_EQ(rain->get("startColorVarianceAlpha"), 0.15);
    EXPECT_EQ(rain->get("finishColorBlue"), 1);
    EXPECT_EQ(rain->get("blendFuncDestination"), 771);
    EXPECT_EQ(rain->get("duration"), -1);
    EXPECT_EQ(rain->get("particleLifeSpan"), 1.4);
    EXPECT_EQ(rain->get("rotationStart"), 10);
}

TEST(PexLoader, AcceptsTheSpellingsRealFilesUse) {
    std::string error;
    auto p = parsePex(pex(R"(<texture name="a.png"/>
        <particleLifespan value="2.5"/>
        <particleLifeSpanVariance value="0.5"/>
        <FinishParticleSizeVariance value="3"/>
        <radialAccelerationVariance value="4"/>
        <tangentialAccelerationVariance value="5"/>
        <yCoordFlipped value="1"/>
        <maxParticles value=" 12 "/>)"),
                      error);
    ASSERT_TRUE(p) << error;
    EXPECT_EQ(p->get("particleLifeSpan"), 2.5);
    // The stored keys differ in their capitals: particleLifeSpan for the value but
    // particleLifespanVariance for its variance. The file above spells both the other way round,
    // so each has to be mapped on its own.
    EXPECT_EQ(p->get("particleLifespanVariance"), 0.5);
    EXPECT_EQ(p->get("finishParticleSizeVariance"), 3);
    EXPECT_EQ(p->get("radialAccelVariance"), 4);
    EXPECT_EQ(p->get("tangentialAccelVariance"), 5);
    EXPECT_EQ(p->get("yCoordFlipped"), 1);  // names we do not use are kept as they are
    // Spaces around a number are allowed, while the letters after one in the "90deg" case below
    // are not.
    EXPECT_EQ(p->get("maxParticles"), 12);
    // A variant spelling is replaced by the stored key, not kept beside it.
    EXPECT_FALSE(p->has("particleLifespan"));
    EXPECT_FALSE(p->has("FinishParticleSizeVariance"));
}

TEST(PexLoader, RefusesBrokenDescriptionsSayingWhy) {
    // The field why needs to be only a part of the error message, so a case can pin down the
    // element or attribute at fault without repeating the whole sentence.
    struct Case {
        const char* what;
        std::string text;
        const char* why;
    };
    // The texture name must be a plain file name on every platform, so backslashes and drive
    // letters are refused along with slashes and "..". A number must be finite and fill the whole
    // value: "inf" fails, and so does "90deg" although it starts with digits. A vector or colour
    // lacking one part is refused, not filled with a default.
    const Case cases[] = {
        {"empty", "", "not XML"},
        {"cut short", "<particleEmitterConfig><texture name=\"a.png\"/>", "not XML"},
        {"other root", "<emitter><texture name=\"a.png\"/></emitter>", "root element"},
        {"no texture", pex("<maxParticles value=\"3\"/>"), "no texture"},
        {"texture without name", pex("<texture/>"), "no name"},
        {"parent folder", pex("<texture name=\"../x.png\"/>"), "not a plain file name"},
        {"sub folder", pex("<texture name=\"sub/x.png\"/>"), "not a plain file name"},
        {"absolute", pex("<texture name=\"/etc/passwd\"/>"), "not a plain file name"},
        {"backslash", pex("<texture name=\"..\\x.png\"/>"), "not a plain file name"},
        {"drive", pex("<texture name=\"C:x.png\"/>"), "not a plain file name"},
        {"dot dot", pex("<texture name=\"..\"/>"), "not a plain file name"},
        {"word for a number", pex("<texture name=\"a.png\"/><speed value=\"fast\"/>"),
         "<speed> needs a number in \"value\""},
        {"not finite", pex("<texture name=\"a.png\"/><speed value=\"inf\"/>"), "<speed>"},
        {"trailing junk", pex("<texture name=\"a.png\"/><angle value=\"90deg\"/>"), "<angle>"},
        {"vector part missing", pex("<texture name=\"a.png\"/><gravity x=\"1\"/>"),
         "<gravity> needs a number in \"y\""},
        {"colour part missing",
         pex("<texture name=\"a.png\"/><startColor red=\"1\" green=\"1\" blue=\"1\"/>"),
         "<startColor> needs a number in \"alpha\""},
    };
    for (const auto& c : cases) {
        // Fresh for each case, so a message left by the case before cannot satisfy the check.
        std::string error;
        EXPECT_FALSE(parsePex(c.text, error)) << c.what;
        EXPECT_NE(error.find(c.why), std::string::npos) << c.what << ": " << error;
    }
}

TEST(PexLoader, BrokenOrMissingFileIsOneClearLogLine) {
    const auto dir = std::filesystem::temp_directory_path() / "grimtrail-pex-test";
    // Accepts a folder that already exists, so one left behind by a run that stopped at the
    // assertion below does no harm.
    std::filesystem::create_directories(dir);
    const std::string broken = (dir / "broken.pex").string();
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before loadPexFile opens the file.
    std::ofstream(broken) << pex("<texture name=\"../../secret.png\"/>");
    Log log(false);
    EXPECT_FALSE(loadPexFile(broken, log));
    EXPECT_FALSE(loadPexFile((dir / "absent.pex").string(), log));
    // One line per failed load, in the order of the calls. Asserted because both lines are indexed
    // next.
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[0],
              "ERROR: particle description " + broken +
                  ": texture name \"../../secret.png\" is not a plain file name in the particle "
                  "folder");
    EXPECT_EQ(log.lines()[1],
              "ERROR: particle description " + (dir / "absent.pex").string() + ": cannot be read");
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace grimtrail
