/*
 * Checks plain and enciphered file access, above all how a transfer is split into commands and
 * where it is refused. The store helper puts a file straight into the simulated token, so reading
 * and writing can be tested apart from creation, and the read helper keeps the returned bytes in
 * read_. Offsets and lengths travel in two-byte fields, which is why the limits around 65535 get
 * so much attention. The second fixture adds a container and a session key, and its transfers
 * carry SM4 data that the token itself enciphers or deciphers.
 */
#include "tests/api/journey.h"

namespace test {
namespace {

class files : public journey {
protected:
    files() { open_application(); }

    bytes& store(const std::string& name, const bytes& content, sim::chip::u32 read_rights = 0xFF)
    {
        // The reference leads into the token's own list of files. The tests that keep it store no
        // second file, since adding one may move the contents. The default rights 0xFF let a file
        // be read without a login.
        return stored_app().files.emplace_back(sim::chip::file{name, content, read_rights}).content;
    }

    ULONG write(const std::string& name, ULONG offset, const bytes& data)
    {
        return SKF_WriteFile(app_, name.c_str(), offset, data.data(), static_cast<ULONG>(data.size()));
    }

    ULONG read(const char* name, ULONG offset, ULONG size)
    {
        read_.assign(size, 0);
        const ULONG result = SKF_ReadFile(app_, name, offset, size, read_.data(), &size);
        read_.resize(size);
        return result;
    }

    bytes read_;
};

TEST_F(files, are_created_described_listed_and_deleted)
{
    const std::string name(32, 'F');
    const std::string too_long(33, 'F');
    EXPECT_EQ(SKF_CreateFile(app_, too_long.c_str(), 65536, 2, 2), SAR_NAMELENERR);
    EXPECT_EQ(SKF_CreateFile(app_, "F", 65536, 2, 2), SAR_INDATALENERR);
    EXPECT_EQ(SKF_CreateFile(app_, "F", 1, 2, 0), SAR_INVALIDPARAMERR);
    EXPECT_EQ(SKF_CreateFile(app_, "F", 1, 0, 0x1FF), SAR_INVALIDPARAMERR);
    EXPECT_EQ(SKF_GetFileInfo(app_, too_long.c_str(), nullptr), SAR_INVALIDPARAMERR);
    EXPECT_EQ(SKF_CreateFile(app_, name.c_str(), 65535, 0x10, 0x01), SAR_OK);
    // The body is 0x2C = 44 bytes: the name in 32, the size with its highest byte first, and both
    // rights with their lowest byte first. This is the only command recorded, so the refused calls
    // above sent nothing.
    EXPECT_TRUE(sent({"80 30 1A01 00 002C 46*32 0000FFFF 10000000 01000000"}));
    EXPECT_EQ(SKF_CreateFile(app_, name.c_str(), 1, 0, 0), SAR_FILE_ALREADY_EXIST);

    FILEATTRIBUTE info;
    ASSERT_EQ(SKF_GetFileInfo(app_, name.c_str(), &info), SAR_OK);
    EXPECT_BYTES(byte_view(reinterpret_cast<BYTE*>(&info), sizeof info), "46*32 FFFF0000 10000000 01000000");
    EXPECT_BYTES(fetch_list(SKF_EnumFiles, app_), "46*32 00 00");

    // Without a place for the attributes the call just tells whether the file exists.
    EXPECT_EQ(SKF_GetFileInfo(app_, name.c_str(), nullptr), SAR_OK);
    EXPECT_EQ(SKF_DeleteFile(app_, name.c_str()), SAR_OK);
    EXPECT_EQ(SKF_GetFileInfo(app_, name.c_str(), nullptr), SAR_FILE_NOT_EXIST);
}

TEST_F(files, are_written_in_the_largest_pieces_that_the_name_leaves)
{
    const bytes& stored = store("F", bytes(2500));
    EXPECT_EQ(write("F", 0, counting_bytes(2500)), SAR_OK);
    EXPECT_EQ(write("F", 0, {}), SAR_OK);
    // Each body has 8 bytes besides the name and the data, and at most 1024 data bytes. It ends at
    // 0x420 = 1056 bytes, so a name of 24 leaves room for 1024 but one of 25 for 1023, and the
    // last byte needs a command of its own.
    EXPECT_TRUE(
        sent({"80 3A 00 00 00 0409 1A01 0000 0001 'F' 0400 ...", "80 3A 00 00 00 0409 1A01 0400 0001 'F' 0400 ...",
              "80 3A 00 00 00 01CD 1A01 0800 0001 'F' 01C4 ..."}));
    EXPECT_BYTES(stored, counting_bytes(2500));

    device_->script().always("80 3A ...", "9000");
    EXPECT_EQ(write(std::string(24, 'F'), 0, bytes(1024)), SAR_OK);
    EXPECT_EQ(write(std::string(25, 'F'), 0, bytes(1024)), SAR_OK);
    EXPECT_TRUE(
        sent({"80 3A 00 00 00 0420 1A01 0000 0018 46*24 0400 ...", "80 3A 00 00 00 0420 1A01 0000 0019 46*25 03FF ...",
              "80 3A 00 00 00 0022 1A01 03FF 0019 46*25 0001 00"}));

    // The first refused piece ends the write, so just one command is recorded for the 2500 bytes.
    // The name of 121 characters is refused without any.
    answer("80 3A", "6A84");
    EXPECT_EQ(write("F", 0, bytes(2500)), SAR_NO_ROOM);
    EXPECT_EQ(write(std::string(121, 'F'), 0, bytes(1)), SAR_NAMELENERR);
    EXPECT_TRUE(sent({"80 3A ..."}));
}

TEST_F(files, are_read_in_pieces_up_to_their_end)
{
    store("F", counting_bytes(1500));
    EXPECT_EQ(read("F", 0, 2500), SAR_OK);
    EXPECT_BYTES(read_, counting_bytes(1500));
    // The file's attributes are read first. The second piece brings 1500 - 1024 = 476 bytes
    // instead of 1024, and this short piece ends the read, so the rest of the 2500 is not asked
    // for.
    EXPECT_TRUE(sent({"80 36 1A01 00 0001 'F' 000C", "80 38 00 00 00 0009 1A01 0000 0400 0001 'F' 0400",
                      "80 38 00 00 00 0009 1A01 0400 0400 0001 'F' 0400"}));

    // The counting pattern repeats after 251 bytes, so a read from offset 251 has to look like a
    // fresh pattern. The second piece starts at 251 + 1024 = 0x4FB.
    EXPECT_EQ(read("F", 251, 1030), SAR_OK);
    EXPECT_BYTES(read_, counting_bytes(1030));
    EXPECT_TRUE(sent({"80 36 ...", "80 38 ...", "80 38 00 00 00 0009 1A01 04FB 0006 0001 'F' 0006"}));

    // More bytes than asked for are a failure, not a longer read.
    answer("80 38", "00*5 9000");
    EXPECT_EQ(read("F", 0, 4), SAR_FAIL);
}

TEST_F(files, tell_their_size_only_to_a_caller_with_room_for_the_request)
{
    store("F", bytes(1500), SECURE_USER_ACCOUNT);
    ULONG size = 9;
    // The room is compared with the request before the token is asked, even though no buffer is
    // given. With enough room the call tells the whole size of 1500, without the login that
    // reading would need.
    EXPECT_EQ(SKF_ReadFile(app_, "F", 0, 10, nullptr, &size), SAR_BUFFER_TOO_SMALL);
    EXPECT_EQ(size, 10u);
    EXPECT_TRUE(sent({}));
    EXPECT_EQ(SKF_ReadFile(app_, "F", 0, 10, nullptr, &size), SAR_OK);
    EXPECT_EQ(size, 1500u);
}

TEST_F(files, with_a_name_beyond_the_read_commands_room_are_described_but_not_read)
{
    const std::string name(121, 'F');
    store(name, bytes(1500));
    ULONG size = 9;
    EXPECT_EQ(SKF_ReadFile(app_, name.c_str(), 0, 10, nullptr, &size), SAR_BUFFER_TOO_SMALL);
    EXPECT_EQ(size, 10u);
    EXPECT_TRUE(sent({}));

    EXPECT_EQ(SKF_ReadFile(app_, name.c_str(), 0, 10, nullptr, &size), SAR_OK);
    EXPECT_EQ(size, 1500u);
    EXPECT_TRUE(sent({"80 36 1A01 00 0079 46*121 000C"}));

    EXPECT_EQ(read(name.c_str(), 0, 10), SAR_NAMELENERR);
    EXPECT_TRUE(sent({"80 36 1A01 00 0079 46*121 000C"}));
}

TEST_F(files, have_offsets_that_never_wrap)
{
    const bytes& stored = store("F", bytes(65535));
    // Cut to two bytes, 0x10005 would become offset 5, and 0xFFFFFFFF + 2 would wrap to 1. The end
    // of a write may be 65535 at most: 65534 + 2 is refused, 65533 + 2 is accepted.
    EXPECT_EQ(write("F", 0x10005, {1}), SAR_INVALIDPARAMERR);
    EXPECT_EQ(write("F", 0xFFFFFFFF, {1, 2}), SAR_INVALIDPARAMERR);
    EXPECT_EQ(write("F", 65534, {1, 2}), SAR_INVALIDPARAMERR);
    EXPECT_EQ(read("F", 0x10000, 1), SAR_INVALIDPARAMERR);
    EXPECT_TRUE(sent({}));

    EXPECT_EQ(write("F", 65533, {1, 2}), SAR_OK);
    EXPECT_EQ(stored.back(), 2);
    // One full piece reaches offset 65535, so no second one is asked for although 4096 bytes were
    // requested.
    EXPECT_EQ(read("F", 65535 - 1024, 4096), SAR_OK);
    EXPECT_BYTES(read_, "00*1022 01 02");
    EXPECT_TRUE(sent({"80 3A ...", "80 36 ...", "80 38 ..."}));
}

TEST_F(files, of_one_account_are_not_even_asked_for_without_its_login)
{
    const auto is_asked_for = [&](const char* name) {
        device_->clear_records();
        read(name, 0, 1);
        // True means that the data command 80 38 followed the query of the attributes. The library
        // refuses a file of a single account by itself, but leaves one that both accounts may read
        // to the token.
        return static_cast<bool>(sent({"80 36 ...", "80 38 ..."}));
    };
    store("user", {1}, SECURE_USER_ACCOUNT);
    store("admin", {1}, SECURE_ADM_ACCOUNT);
    store("both", {1}, SECURE_ADM_ACCOUNT | SECURE_USER_ACCOUNT);

    EXPECT_EQ(read("admin", 0, 1), SAR_USER_NOT_LOGGED_IN);
    EXPECT_FALSE(is_asked_for("admin"));
    EXPECT_TRUE(is_asked_for("both"));
    verify(ADMIN_TYPE, admin_pin);
    EXPECT_FALSE(is_asked_for("user"));
    log_in();
    EXPECT_TRUE(is_asked_for("user"));
    SKF_ClearSecureState(app_);
    EXPECT_FALSE(is_asked_for("user"));
    EXPECT_TRUE(is_asked_for("admin"));
}

class enciphered_files : public files {
protected:
    enciphered_files()
    {
        create_container();
        EXPECT_EQ(SKF_SetSessionKey(cont_, key_value_.data(), SGD_SM4_ECB, &key_), SAR_OK);
        device_->clear_records();
    }

    const bytes key_value_ = counting_bytes(16);
    const bytes plain_ = counting_bytes(1024);
    // The expected cipher text is computed from the two members above, so it has to be declared
    // after them.
    const bytes cipher_ = sim::chip::sm4(sim::chip::direction::encrypt, key_value_, plain_);
    HANDLE key_ = nullptr;
};

TEST_F(enciphered_files, are_written_in_half_pieces_and_a_last_one)
{
    const bytes& stored = store("F", bytes(1024));
    EXPECT_EQ(SKF_EncryptWriteFile(key_, "F", 65000, cipher_.data(), 1024), SAR_INVALIDPARAMERR);
    EXPECT_EQ(SKF_EncryptWriteFile(key_, "F", 0, cipher_.data(), 1024), SAR_OK);
    // Pieces are 512 bytes here, each with 15 bytes around the data (0x20F = 527). A command with
    // 01 closes the transfer, even when no data is left for it.
    EXPECT_TRUE(sent({"C0 56 00 00 00 020F 1A01 0000 0001 'F' 0200 1A01 2C02 0001 ...",
                      "C0 56 00 00 00 020F 1A01 0200 0001 'F' 0200 1A01 2C02 0001 ...",
                      "C0 56 01 00 00 000F 1A01 0400 0001 'F' 0000 1A01 2C02 0001"}));
    EXPECT_BYTES(stored, plain_);
}

TEST_F(enciphered_files, are_read_within_the_room_of_the_caller)
{
    store("F", plain_);
    bytes output(1024);
    ULONG size = 1023;
    // The failed call raises size to the 1024 bytes needed, which is why the same request succeeds
    // afterwards.
    EXPECT_EQ(SKF_EncryptReadFile(key_, "F", 0, 1024, output.data(), &size), SAR_BUFFER_TOO_SMALL);
    EXPECT_EQ(SKF_EncryptReadFile(key_, "F", 0x10000, 1, output.data(), &size), SAR_INVALIDPARAMERR);
    EXPECT_EQ(SKF_EncryptReadFile(key_, "F", 0, 1024, output.data(), &size), SAR_OK);
    EXPECT_BYTES(output, cipher_);
    EXPECT_TRUE(sent({"C0 54 00 00 00 000F 1A01 0000 0200 0001 'F' 1A01 2C02 0001 0200", "C0 54 00 ...",
                      "C0 54 01 00 00 000F 1A01 0400 0000 0001 'F' 1A01 2C02 0001 0000"}));

    // After a short piece the last request is for a whole one, which can be more than was asked for.
    const auto read_with_last_piece = [&](const char* piece) {
        answer("C0 54 00", "11*496 9000");
        answer("C0 54 01 00 00 000F 1A01 01F0 0200", piece);
        output.assign(512, 0);
        size = 512;
        return SKF_EncryptReadFile(key_, "F", 0, 512, output.data(), &size);
    };
    // The first piece gives 496 bytes, so the last request starts at 0x1F0. With 8 more bytes the
    // result is 504 and fits into 512; with 32 more it is 528, which is reported as the size
    // needed.
    EXPECT_EQ(read_with_last_piece("22*8 9000"), SAR_OK);
    EXPECT_BYTES(byte_view(output).first(size), "11*496 22*8");
    EXPECT_EQ(read_with_last_piece("22*32 9000"), SAR_BUFFER_TOO_SMALL);
    EXPECT_EQ(size, 528u);
}

} // namespace
} // namespace test
