/*
 * Exercises the product functions that find tokens, describe them and work on their files. A
 * refresh through states() assigns plugged tokens to slots, and connect() turns the alias of a
 * slot, such as USB1, into a handle, so a token must be refreshed before it can be connected. The
 * slots outlive single calls, as does the application opened for a device, and the tests check
 * that neither gets mixed up between tokens. Labels or file contents tell which token a handle
 * really reaches.
 */
#include "tests/product/product_test.h"

namespace test {
namespace {

class product_devices : public product_test {
protected:
    // Empty when the handle reaches no token.
    static std::string label_of(DEVHANDLE handle)
    {
        // The serial number and the label each fill 32 bytes, so these arrays must not be smaller.
        // The label starts empty and stays so when the call is refused.
        char ignored[32];
        char label[32] = "";
        ULONG space = 0;
        PelkoGetDeviceInfo(nullptr, ignored, ignored, ignored, nullptr, nullptr, nullptr, label, &space, &space,
                           handle);
        return label;
    }

    // Each token has the product's application and a file "note" that holds its number.
    static product_token plug_with_note(const std::string& name, BYTE number)
    {
        // Written straight into the state of the simulated chip, so no set-up or login is needed
        // first.
        const product_token token = plug(name);
        token.chip->state().add_application("VORN_ECC", "admin", "user").files.push_back({"note", {number}});
        return token;
    }
};

TEST_F(product_devices, tokens_keep_their_slots_across_unplugging)
{
    EXPECT_EQ(states(4), "0000");
    const product_token first = plug("FIRST");
    plug("SECOND");
    // Plugged in but not yet refreshed, so the slot is still unknown.
    EXPECT_EQ(connect("USB1"), nullptr);
    EXPECT_EQ(states(4), "1100");
    EXPECT_EQ(label_of(connect("USB1")), "FIRST");
    DEVHANDLE second = connect("USB2");

    // The slot of the first token falls empty, and the second one does not move up.
    first.device->unplug();
    EXPECT_EQ(states(4), "0100");
    EXPECT_EQ(connect("USB1"), nullptr);
    EXPECT_EQ(label_of(second), "SECOND");

    // The newcomer takes the lowest free slot, so the first token finds slot 1 occupied on its
    // return and gets slot 3.
    plug("THIRD");
    EXPECT_EQ(states(4), "1100");
    first.device->replug();
    EXPECT_EQ(states(4), "1110");
    EXPECT_EQ(label_of(connect("USB1")), "THIRD");
    EXPECT_EQ(label_of(connect("USB2")), "SECOND");
    EXPECT_EQ(label_of(connect("USB3")), "FIRST");
    // Slot 4 is empty, and the others are no valid aliases. USB11 must not be taken for USB1 with
    // something behind it.
    for (const char* alias : {"USB4", "usb1", "USB", "USB11", ""})
        EXPECT_EQ(connect(alias), nullptr) << alias;
}

TEST_F(product_devices, the_count_limits_the_slots_and_above_8_empties_them)
{
    plug("FIRST");
    plug("SECOND");
    EXPECT_EQ(states(1), "1");
    EXPECT_EQ(connect("USB2"), nullptr);
    EXPECT_EQ(states(8), "11000000");
    // A smaller count shortens the report but does not forget slot 2, which connects on the next
    // line.
    EXPECT_EQ(states(1), "1");
    EXPECT_EQ(label_of(connect("USB2")), "SECOND");

    const log_mark refresh;
    // All 20 places are written as empty and the known slots are dropped, without a single log
    // message.
    EXPECT_EQ(states(20), std::string(20, '0'));
    EXPECT_EQ(connect("USB1"), nullptr);
    EXPECT_TRUE(refresh.messages().empty());
}

TEST_F(product_devices, information_and_random_numbers_come_from_the_token)
{
    connect_blank_token();
    token_.chip->state().serial_number = std::string(32, 'S');
    // The 0x100 bytes of this file are what is missing from the free space below: 0x40000 less
    // 0x100 is 0x3FF00.
    token_.chip->state().add_application("APP", "", "").files.push_back({"file", bytes(0x100)});
    // Buffers for text have a spare byte, so the EE left at the end proves that nothing is written
    // past the value.
    output reserved(1), vendor(6), product(6), serial(33), label(33), random(3);
    ULONG total = 0;
    ULONG free = 0;
    const auto get_information = [&] {
        return PelkoGetDeviceInfo(reserved.text(), vendor.text(), product.text(), serial.text(), reserved.text(),
                                  reserved.text(), reserved.text(), label.text(), &total, &free, dev_);
    };

    // The information fails first and must leave its buffers alone. The first random answer has 2
    // of the 3 bytes asked for and is refused, the second is complete.
    script().expect("80 04 ...", "6F00").expect("80 50 ...", "0102 9000").expect("80 50 ...", "010203 9000");
    EXPECT_REFUSED(get_information());
    EXPECT_BYTES(vendor.data, "EE*6");
    EXPECT_REFUSED(PelkoGetRandom(3, random.buffer(), dev_));
    EXPECT_DONE(PelkoGetRandom(3, random.buffer(), dev_));
    EXPECT_BYTES(random.data, "010203");

    EXPECT_DONE(get_information());
    EXPECT_BYTES(reserved.data, "EE");
    EXPECT_BYTES(vendor.data, "'3A7D' 00 EE");
    EXPECT_BYTES(product.data, "'B29F' 00 EE");
    EXPECT_BYTES(serial.data, "53*32 EE");
    EXPECT_BYTES(label.data, "'FIRST' 00*27 EE");
    EXPECT_EQ(total, 0x40000U);
    EXPECT_EQ(free, 0x3FF00U);
}

TEST_F(product_devices, a_kept_application_serves_only_its_own_token)
{
    const product_token first = plug_with_note("FIRST", 1);
    const product_token second = plug_with_note("SECOND", 2);
    states(2);
    const DEVHANDLE handles[] = {connect("USB1"), connect("USB2")};

    output note(1);
    EXPECT_DONE(PelkoReadFile("note", 0, 1, note.buffer(), &note.size, handles[0]));
    // The application of the first token is already open from the read. The deletion must still
    // reach the second token and leave the first one's file in place.
    EXPECT_DONE(PelkoDeleteFile("note", handles[1]));
    EXPECT_EQ(first.application().files.size(), 1U);
    EXPECT_TRUE(second.application().files.empty());

    EXPECT_DONE(PelkoReadFile("note", 0, 1, note.buffer(), &note.size, handles[0]));
    EXPECT_BYTES(note.data, "01");
    // An application is open, but without a handle it must not be used.
    EXPECT_REFUSED(PelkoDeleteFile("note", nullptr));
}

TEST_F(product_devices, leaving_closes_what_belongs_to_the_device_and_nothing_else)
{
    set_up_and_log_in();
    plug("SECOND");
    states(4);
    DEVHANDLE other = connect("USB2");
    output key(64);
    ASSERT_DONE(PelkoECCGenKey(key.buffer(), &key.size, dev_));
    take_instructions();

    // Leaving the other device sends nothing to this token. Its container stays open too: the next
    // key takes just the two commands 42 and 70.
    EXPECT_DONE(ExitPelko(other));
    EXPECT_BYTES(take_instructions(), "");
    EXPECT_DONE(PelkoECCGenKey(key.buffer(), &key.size, dev_));
    EXPECT_BYTES(take_instructions(), "42 70");

    // Both commands sent on leaving fail, and the exit succeeds all the same. The handle is gone
    // afterwards, so a second exit is refused.
    script().expect("80 44 ...", "6F00").expect("80 28 ...", "6F00");
    EXPECT_DONE(ExitPelko(dev_));
    EXPECT_REFUSED(ExitPelko(dev_));
}

TEST_F(product_devices, files_are_those_of_the_product_application)
{
    set_up_and_log_in();
    EXPECT_DONE(PelkoCreateFile("note", 8, SECURE_ANYONE_ACCOUNT, SECURE_USER_ACCOUNT, dev_));
    EXPECT_REFUSED(PelkoCreateFile("note", 8, SECURE_ANYONE_ACCOUNT, SECURE_USER_ACCOUNT, dev_));
    // The four letters land at offsets 2 to 5, so the two bytes read from offset 3 are "bc".
    EXPECT_DONE(PelkoWriteFile("note", 2, "'abcd'"_hex.data(), 4, dev_));

    output names(16), part(16);
    FILEATTRIBUTE attributes{};
    EXPECT_DONE(PelkoEnumFiles(names.text(), &names.size, dev_));
    // The list ends with a second zero after the one that ends the name.
    EXPECT_BYTES(names.data, "'note' 00 00 EE ...");
    EXPECT_DONE(PelkoGetFileInfo("note", &attributes, dev_));
    EXPECT_EQ(attributes.FileSize, 8U);
    EXPECT_EQ(attributes.ReadRights, 0xFFU);
    EXPECT_EQ(attributes.WriteRights, 0x10U);
    EXPECT_DONE(PelkoReadFile("note", 3, 2, part.buffer(), &part.size, dev_));
    EXPECT_BYTES(part.value(), "'bc'");

    EXPECT_DONE(PelkoDeleteFile("note", dev_));
    EXPECT_REFUSED(PelkoGetFileInfo("note", &attributes, dev_));
    // The application opened at login serves all these calls, so instruction 26 must not occur
    // again.
    EXPECT_EQ(std::ranges::count(take_instructions(), 0x26), 0) << "the application was opened again";
}

} // namespace
} // namespace test
