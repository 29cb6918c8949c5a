// The ranking file on file systems unlike the developer's: FAT through FUSE
// (no owners, no modes: chmod fails, fallocate is not there) and ext2 on a
// loop device, mounted with ACLs and user attributes. Each is a real image mounted for the test; where the machine
// cannot mount (no root, no loop devices, no FUSE), the case is skipped with
// the reason.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <QTemporaryDir>

#include "platform/core/Errors.h"
#include "platform/core/Files.h"
#include "scores/Ranking.h"

namespace {

bool Shell(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

std::string Table(const std::string& name) {
    std::string text;
    for (int level = 0; level < 3; ++level)
        for (int place = 0; place < 10; ++place)
            text += std::to_string(100 + 10 * place) + "\r\n" + name + "\r\n1998/05/21\r\n";
    return text;
}

struct Kind {
    const char* name;
    // Makes the image and mounts it; false where this machine cannot.
    bool (*mount)(const std::string& image, const std::string& at);
    const char* unmount;
    // Keeps ACLs and extended attributes.
    bool attributes;
};

bool MountFat(const std::string& image, const std::string& at) {
    return Shell("truncate -s 4M '" + image + "'") && Shell("mkfs.fat '" + image + "'") &&
           Shell("fusefat -o rw+ '" + image + "' '" + at + "'");
}

bool MountExt2(const std::string& image, const std::string& at) {
    return Shell("truncate -s 4M '" + image + "'") && Shell("mkfs.ext2 -q -b 1024 -F '" + image + "'") &&
           Shell("mount -o loop,acl,user_xattr '" + image + "' '" + at + "'");
}

std::ostream& operator<<(std::ostream& out, const Kind& k) { return out << k.name; }

class FileSystems : public ::testing::TestWithParam<Kind> {
protected:
    void SetUp() override {
        if (::geteuid() != 0) GTEST_SKIP() << "mounting an image needs root";
        ASSERT_TRUE(tmp_.isValid());
        image_ = tmp_.filePath("image").toStdString();
        at_ = tmp_.filePath("mnt").toStdString();
        ASSERT_EQ(::mkdir(at_.c_str(), 0755), 0);
        if (!GetParam().mount(image_, at_)) GTEST_SKIP() << "cannot mount " << GetParam().name << " here";
        mounted_ = true;
    }
    void TearDown() override {
        if (mounted_) {
            EXPECT_TRUE(Shell(std::string(GetParam().unmount) + " '" + at_ + "'"));
        }
    }
    std::string File() const { return at_ + "/Zelumo.Rnk"; }

    QTemporaryDir tmp_;
    std::string image_, at_;
    bool mounted_ = false;
};

// A first save, then a table that grows past what the file held: both by
// a new file put in place, where nothing of owner or mode is there to keep.
TEST_P(FileSystems, TheTableIsSavedAndGrows) {
    scores::RankingStore store(QString::fromStdString(File()));
    scores::RankingTable t;
    store.Load(t, [] { return std::string("2026/12/14"); });
    store.Enter(t, 0, 0, "001", "First", "2026/12/14");
    ASSERT_NO_THROW(store.Save(t));

    scores::RankingTable again;
    scores::RankingStore second(QString::fromStdString(File()));
    second.Load(again, [] { return std::string("2026/12/14"); });
    EXPECT_EQ(again[0][0].Name, "First");
    second.Enter(again, 1, 0, "002", std::string(3000, 'L'), "2026/12/14");
    ASSERT_NO_THROW(second.Save(again));

    const platform::FileRead file = platform::ReadFile(platform::Folder::At(at_), "Zelumo.Rnk");
    ASSERT_TRUE(file.complete);
    EXPECT_NE(file.bytes.find(std::string(3000, 'L')), std::string::npos);
    EXPECT_EQ(file.bytes.rfind("001\r\nFirst\r\n", 0), 0u);
}

// A table written by another program, read and written back unchanged: no
// write at all; changed: written whole.
TEST_P(FileSystems, AForeignTableIsKept) {
    const std::string foreign = Table("Foreign");
    {
        FILE* f = std::fopen(File().c_str(), "wb");
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(std::fwrite(foreign.data(), 1, foreign.size(), f), foreign.size());
        std::fclose(f);
    }
    scores::RankingStore store(QString::fromStdString(File()));
    scores::RankingTable t;
    store.Load(t);
    store.Save(t);
    EXPECT_EQ(platform::ReadFile(platform::Folder::At(at_), "Zelumo.Rnk").bytes, foreign);
    store.Enter(t, 2, 9, "185", "Tenth", "2026/12/14");
    ASSERT_NO_THROW(store.Save(t));
    const std::string now = platform::ReadFile(platform::Folder::At(at_), "Zelumo.Rnk").bytes;
    EXPECT_NE(now.find("185\r\nTenth\r\n2026/12/14\r\n"), std::string::npos);
    EXPECT_EQ(now.size(), foreign.size() - std::string("190\r\nForeign\r\n1998/05/21\r\n").size() +
                              std::string("185\r\nTenth\r\n2026/12/14\r\n").size());
}

// A POSIX ACL as the system stores it (system.posix_acl_access): a version,
// then (tag, permissions, id) entries in tag order.
std::string Acl(std::initializer_list<std::array<std::uint32_t, 3>> entries) {
    std::string blob;
    auto put = [&blob](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) blob += char((value >> (8 * i)) & 0xFF);
    };
    put(2, 4);
    for (const auto& e : entries) {
        put(e[0], 2);
        put(e[1], 2);
        put(e[2], 4);
    }
    return blob;
}

std::string Attribute(const std::string& path, const char* name) {
    char value[4096];
    const ssize_t n = ::getxattr(path.c_str(), name, value, sizeof value);
    return n < 0 ? "<none>" : std::string(value, std::size_t(n));
}

// A shared table: alice (uid 1234) may write it through the ACL, the owning
// group only read (the mask allows more than the group has). A win
// replaces the file: the ACL and the user attribute come along, and no one
// gains a right: the owning group stays read-only.
TEST_P(FileSystems, TheAclAndAttributesAreKept) {
    if (!GetParam().attributes) GTEST_SKIP() << GetParam().name << " keeps no ACLs or extended attributes";
    {
        FILE* f = std::fopen(File().c_str(), "wb");
        ASSERT_NE(f, nullptr);
        const std::string table = Table("Shared");
        ASSERT_EQ(std::fwrite(table.data(), 1, table.size(), f), table.size());
        std::fclose(f);
    }
    constexpr std::uint32_t kUserObj = 0x01, kUser = 0x02, kGroupObj = 0x04, kMask = 0x10, kOther = 0x20;
    constexpr std::uint32_t kNone = 0xFFFFFFFF;
    const std::string acl =
        Acl({{kUserObj, 6, kNone}, {kUser, 6, 1234}, {kGroupObj, 4, kNone}, {kMask, 6, kNone}, {kOther, 0, kNone}});
    ASSERT_EQ(::setxattr(File().c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0), 0);
    ASSERT_EQ(::setxattr(File().c_str(), "user.origin", "club", 4, 0), 0);
    struct stat before {};
    ASSERT_EQ(::stat(File().c_str(), &before), 0);
    ASSERT_EQ(before.st_mode & 07777, 0660u) << "the group bits show the mask";

    scores::RankingStore store(QString::fromStdString(File()));
    scores::RankingTable t;
    store.Load(t);
    store.Enter(t, 0, 0, "001", "Won", "2026/12/14");
    ASSERT_NO_THROW(store.Save(t));

    struct stat after {};
    ASSERT_EQ(::stat(File().c_str(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino) << "replaced, not written in place";
    EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777);
    EXPECT_EQ(Attribute(File(), "system.posix_acl_access"), acl);
    EXPECT_EQ(Attribute(File(), "user.origin"), "club");
    EXPECT_EQ(platform::ReadFile(platform::Folder::At(at_), "Zelumo.Rnk").bytes.rfind("001\r\nWon\r\n", 0), 0u);
}

INSTANTIATE_TEST_SUITE_P(Images, FileSystems,
                         ::testing::Values(Kind{"FAT", MountFat, "fusermount -u", false},
                                           Kind{"ext2", MountExt2, "umount", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
