/*
 * Runs the application calls of the SKF library against a simulated token and checks return codes,
 * handles and exact command bytes together. The journey fixture keeps dev_, app_ and device_,
 * which connect, open_application and authenticate fill before the call under test. Replies queued
 * with answer stand in for the token's own, and sent compares what was recorded since the last
 * check, so its place among the calls matters. The last test puts three list calls through one
 * table of shared rules.
 */
#include "tests/api/journey.h"

namespace test {
namespace {

using applications = journey;

TEST_F(applications, are_created_listed_and_deleted)
{
    const std::string name(32, 'N');
    const auto create = [&](ULONG rights) {
        return SKF_CreateApplication(dev_, name.c_str(), "0123456789abcdef", 15, "user", 3, rights, &app_);
    };

    connect({.list_part_size = 20});
    EXPECT_EQ(create(0x02), SAR_INVALIDPARAMERR);
    EXPECT_EQ(SKF_DeleteApplication(dev_, name.c_str()), SAR_INVALIDHANDLEERR);
    EXPECT_TRUE(sent({}));

    authenticate();
    ASSERT_EQ(create(0x11), SAR_OK);
    // The body is 0x50 = 80 bytes: 32 for the name, 16 for each PIN, 4 for each retry count and 8
    // for the rights. Creation then opens the application with 80 26, which is where the handle
    // comes from.
    EXPECT_TRUE(sent({"80 20 00 00 00 0050 4E*32 '0123456789abcdef' 0000000F 'user' 00*12 00000003 11 00*7",
                      "80 26 00 00 00 0020 4E*32 000A"}));
    EXPECT_EQ(create(0xFF), SAR_APPLICATION_EXISTS);
    EXPECT_BYTES(fetch_list(SKF_EnumApplication, dev_), "4E*32 00 00");

    HAPPLICATION second = nullptr;
    ASSERT_EQ(SKF_OpenApplication(dev_, name.c_str(), &second), SAR_OK);
    device_->clear_records();
    // Deleting by name ends both handles to the application, without a close command for either.
    EXPECT_EQ(SKF_DeleteApplication(dev_, name.c_str()), SAR_OK);
    EXPECT_EQ(SKF_CloseApplication(app_), SAR_INVALIDHANDLEERR);
    EXPECT_EQ(SKF_CloseApplication(second), SAR_INVALIDHANDLEERR);
    EXPECT_TRUE(sent({"80 04 00 ...", "80 24 00 00 00 0020 4E*32"}));
    EXPECT_EQ(SKF_OpenApplication(dev_, name.c_str(), &second), SAR_APPLICATION_NOT_EXISTS);
}

TEST_F(applications, refuse_a_name_or_a_pin_that_their_record_would_cut)
{
    const std::string name(33, 'N');
    const std::string pin(17, 'P');
    open_application();
    authenticate();
    for (const auto apply : {SKF_CreateApplication, SKF_UpdateApplication}) {
        // The record has 32 bytes for a name and 16 for a PIN. One character more is refused
        // before anything is sent, since a cut PIN would no longer match the one given.
        EXPECT_EQ(apply(dev_, name.c_str(), "a", 1, "u", 1, 0, &app_), SAR_NAMELENERR);
        EXPECT_EQ(apply(dev_, app_name, pin.c_str(), 1, "u", 1, 0, &app_), SAR_PIN_LEN_RANGE);
        EXPECT_EQ(apply(dev_, app_name, "a", 1, pin.c_str(), 1, 0, &app_), SAR_PIN_LEN_RANGE);
    }
    EXPECT_TRUE(sent({}));

    const std::string whole_pin = pin.substr(1);
    ASSERT_EQ(SKF_UpdateApplication(dev_, app_name, "a", 1, whole_pin.c_str(), 2, 0, &app_), SAR_OK);
    EXPECT_EQ(verify(USER_TYPE, whole_pin.c_str()), SAR_OK);
}

TEST_F(applications, get_no_handle_from_an_opening_that_fails)
{
    connect();
    authenticate();
    // Ten bytes are asked for (000A), so nine are a failure even with status 9000. The creation
    // itself has gone through by then, so the token holds the application while app_ stays null.
    answer("80 26", "00*9 9000");
    EXPECT_EQ(SKF_CreateApplication(dev_, app_name, admin_pin, 3, user_pin, 3, 0, &app_), SAR_FAIL);
    EXPECT_EQ(SKF_OpenApplication(dev_, "", &app_), SAR_INVALIDPARAMERR);
    EXPECT_EQ(app_, nullptr);
    EXPECT_EQ(stored_app().create_file_rights, 0u);
}

TEST_F(applications, are_updated_in_place)
{
    open_application();
    authenticate();
    const HAPPLICATION before = app_;
    ASSERT_EQ(SKF_UpdateApplication(dev_, app_name, "a", 1, "u", 2, SECURE_ADM_ACCOUNT, &app_), SAR_OK);
    EXPECT_TRUE(sent({"80 26 00 00 00 0003 'APP' 000A",
                      "C0 62 00 00 00 0052 1A01 'APP' 00*29 'a' 00*15 00000001 'u' 00*15 00000002 01 00*7"}));
    EXPECT_NE(app_, before);
    EXPECT_EQ(verify(USER_TYPE, "u"), SAR_OK);
}

TEST_F(applications, have_handles_with_a_login_and_a_life_of_their_own)
{
    create_container();
    HAPPLICATION second = nullptr;
    ASSERT_EQ(SKF_OpenApplication(dev_, app_name, &second), SAR_OK);
    EXPECT_FALSE(is_logged_in(second));

    // The handle has to survive a failed close, or the retry could not succeed. Closing the
    // application also ends the container handle below it, with no container command.
    answer("80 28", "6581");
    EXPECT_EQ(SKF_CloseApplication(app_), SAR_UNKNOWNERR);
    EXPECT_EQ(SKF_CloseApplication(app_), SAR_OK);
    EXPECT_EQ(SKF_CloseContainer(cont_), SAR_INVALIDHANDLEERR);
    EXPECT_TRUE(sent({"80 28 00 00 00 0002 1A01", "80 28 00 00 00 0002 1A01"}));
    EXPECT_EQ(SKF_CloseApplication(second), SAR_OK);
}

TEST_F(applications, take_their_fingers_with_them)
{
    connect({.fingerprint_reader = true});
    open_application();
    authenticate();
    // The error hits the second of the two finger commands. Deletion stops there, before the close
    // and the delete, so the application is still present and the next call can repeat the whole
    // sequence.
    answer("C0 B3 FF 00", "6581");
    EXPECT_EQ(SKF_DeleteApplication(dev_, app_name), SAR_UNKNOWNERR);
    EXPECT_TRUE(sent({"80 04 ...", "80 26 ...", "C0 B3 ...", "C0 B3 ..."}));

    stored_app().accounts[USER_TYPE].fingers[3] = {};
    EXPECT_EQ(SKF_DeleteApplication(dev_, app_name), SAR_OK);
    EXPECT_TRUE(sent({"80 04 00 ...", "80 26 ...", "C0 B3 FF 01 00 0002 1A01", "C0 B3 FF 00 00 0002 1A01",
                      "80 28 00 00 00 0002 1A01", "80 24 00 00 00 0003 'APP'"}));
}

TEST_F(applications, pass_their_flags_and_security_state_on)
{
    open_application();
    bytes flags(4);
    ULONG state = 0;
    answer("C0 60 00 00 00 0002 1A01 0000", "01020304 05060708 9000");
    EXPECT_EQ(SKF_GetApplicationInfoEx(app_, &flags[0], &flags[1], &flags[2], &flags[3], &state), SAR_OK);
    EXPECT_BYTES(flags, "01020304");
    EXPECT_EQ(state, 0x08070605u);

    // The value 0x10 counts as a user login in the first or the last byte. 0x01 alone, FF, an
    // error status and a reply of five bytes count as none.
    const std::pair<std::string, BOOL> states[] = {
        {"10000000 9000", TRUE},  {"11000000 9000", TRUE},  {"00000010 9000", TRUE}, {"01000000 9000", FALSE},
        {"FF000000 9000", FALSE}, {"10000000 6581", FALSE}, {"10 9000", FALSE},
    };
    for (const auto& [reply, verified] : states) {
        answer("C0 60", "00*4 " + reply);
        EXPECT_EQ(SKF_IsVerifyPIN(app_, USER_TYPE), verified) << reply;
    }
    log_in();
    EXPECT_EQ(SKF_IsVerifyPIN(app_, ADMIN_TYPE), FALSE);
    EXPECT_TRUE(sent({}));
}

using name_lists = journey;

TEST_F(name_lists, come_whole_or_not_at_all)
{
    open_application();
    const struct {
        list_function list;
        HANDLE owner;
        const char* command;
        ULONG capacity;
    } lists[] = {
        {SKF_EnumApplication, dev_, "80 22 00 00 00 0000", 1024},
        {SKF_EnumContainer, app_, "80 46 00 00 00 0002 1A01", 2048},
        {SKF_EnumFiles, app_, "80 34 1A01 00 0000", 2048},
    };
    for (const auto& row : lists) {
        SCOPED_TRACE(row.command);
        std::string names(4096, '?');
        ULONG size = 4096;
        // Status 6A9E announces a further part. The loop queues just the parts that fill the
        // capacity, 1024 / 512 = 2 or 2048 / 512 = 4, so last_part decides: one more byte or
        // another 6A9E fails, an empty 9000 succeeds.
        const auto list_after_full_parts = [&](const char* last_part) {
            for (ULONG given = 0; given < row.capacity; given += 512)
                answer(row.command, "41*511 00 6A9E");
            answer(row.command, last_part);
            return row.list(row.owner, names.data(), &size);
        };

        EXPECT_EQ(list_after_full_parts("00 9000"), SAR_FAIL);
        EXPECT_EQ(list_after_full_parts("6A9E"), SAR_FAIL);
        EXPECT_EQ(list_after_full_parts("6982"), SAR_USER_NOT_LOGGED_IN);
        EXPECT_EQ(names, std::string(4096, '?'));
        EXPECT_EQ(size, 4096u);

        EXPECT_EQ(list_after_full_parts("9000"), SAR_OK);
        EXPECT_EQ(size, row.capacity);
    }
}

} // namespace
} // namespace test
