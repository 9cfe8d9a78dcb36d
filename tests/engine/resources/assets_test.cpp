/*
 * Checks how asset paths are resolved against a folder root, how files are read whole or in part,
 * and how a name inside one asset becomes a path beside it. The tests write files through the
 * fixture, ask for them by path and compare the result with the logged warnings. Building a path
 * never refuses anything; the check comes when the path is looked up.
 */
#include "engine/resources/assets.h"

#include "tests/engine/resources/asset_dir.h"

namespace tdm::testing {
namespace {

using AssetsTest = AssetDirTest;

TEST_F(AssetsTest, ResolvesOnlyFilesInsideTheRoot) {
    write("a/b.png", "x");
    write("secret.txt", "outside", /*outside=*/true);  // exists, one level above the root
    struct Case {
        const char* path;
        bool found;
        bool refused;
    };
    // `a/../a/b.png` dips up but ends inside the root and is found, while `a/../../secret.txt`
    // ends one level above and is refused although the file exists. A plain miss gives no warning.
    const Case cases[] = {
        {"a/b.png", true, false},
        {"a/./b.png", true, false},
        {"a/../a/b.png", true, false},
        {"A/b.png", false, false},  // case matters
        {"a/missing.png", false, false},
        {"../secret.txt", false, true},
        {"a/../../secret.txt", false, true},
        {"/etc/passwd", false, true},
    };
    for (const Case& c : cases) {
        warnings.clear();
        // Without this reset a message logged once would stay silent if it came up again.
        log::resetOnce();
        bool file = assets::exists(c.path);
        EXPECT_EQ(file, c.found) << c.path;
        EXPECT_EQ(warningCount(std::string("asset path outside the asset root: ") + c.path),
                  c.refused ? 1 : 0)
            << c.path;
    }
}

TEST_F(AssetsTest, RefusesAPathWithANulByte) {
    // The system call would stop at the NUL and open "..": a folder outside the root.
    std::string path("..\0/x.png", 9);
    // The explicit length of 9 keeps the bytes after the NUL in the string; without it the path
    // would be just `..`.
    EXPECT_FALSE(assets::exists(path));
    EXPECT_FALSE(assets::readFile(path));
}

TEST_F(AssetsTest, RefusedPathWarnsOnce) {
    assets::exists("../x.png");
    // The two functions share the once-only warning for a path.
    assets::readFile("../x.png");
    EXPECT_EQ(warnings, std::vector<std::string>{"asset path outside the asset root: ../x.png"});
}

TEST_F(AssetsTest, ReadsWholeFilesAndPrefixes) {
    std::string big(100000, 'z');
    big[5] = '\0';  // binary content survives
    big.back() = '!';
    write("data/big.bin", big);
    EXPECT_EQ(assets::readFile("data/big.bin"), big);
    EXPECT_EQ(assets::readFileStart("data/big.bin", 7), big.substr(0, 7));
    // Asking for more than the file holds returns what there is, without an error.
    EXPECT_EQ(assets::readFileStart("data/big.bin", 1 << 20), big);

    std::string why;
    EXPECT_FALSE(assets::readFile("data/none.bin", &why));
    EXPECT_EQ(why, "no such file");
    EXPECT_FALSE(assets::readFile("data", &why));
    EXPECT_EQ(why, "is a folder");
    EXPECT_FALSE(assets::readFile("../x", &why));
    EXPECT_EQ(why, "outside the asset root");
}

TEST_F(AssetsTest, SiblingPathStaysBesideTheAsset) {
    struct Case {
        const char *asset, *name, *expected;
    };
    const Case cases[] = {
        {"a/b/x.plist", "y.png", "a/b/y.png"},         {"x.plist", "y.png", "y.png"},
        {"a/b/x.plist", "sub/y.png", "a/b/sub/y.png"}, {"a/x.plist", "/abs.png", "/abs.png"},
        {"x.plist", "../z.png", "../z.png"},
    };
    for (const Case& c : cases) EXPECT_EQ(assets::siblingPath(c.asset, c.name), c.expected);

    // Names that would climb out are refused when they are looked up.
    write("z.png", "x", /*outside=*/true);
    // `z.png` was written above the root, so this fails because of where it is, not because it is
    // missing.
    EXPECT_FALSE(assets::exists(assets::siblingPath("x.plist", "../z.png")));
    EXPECT_FALSE(assets::exists(assets::siblingPath("a/x.plist", "/etc/hostname")));
}

}  // namespace
}  // namespace tdm::testing
