// Every form of every token command: its bytes, its time-out, its trace and the status words it accepts.

#include "foundation/settings.h"
#include "tests/command/executors.h"

namespace test {
namespace {

// Tells whether the bytes of a command and of its answer may reach the log. A secret form still
// logs its two labels, but neither its data nor the reply. Both values are enforced: a secret that
// shows and a dump that is absent each fail the test.
enum trace { dumped, secret };

// Tells what an executor does with the answer, and thereby which status words it accepts. All
// rules accept 9000; part also accepts 6A9E, the word for an answer that has more to follow. A
// form marked fields is tested for refusal here and no further.
enum rule {
    status, // nothing is taken from the answer
    copy,   // all of it is
    part,   // the same, also when more follows
    fields, // see answers_test.cpp
};

// Stands for every form that asks for no time of its own. The exceptions are slow work on the
// token: 10000 for deleting an application or a file, 30000 for formatting and for generating RSA
// keys, and 2000 for generating ECC keys.
constexpr u32 transport_default_ms = 120;

// One row of the table, filled by position. The time-out comes last so that most rows can leave it
// out.
struct form {
    // The label in the log, letter for letter, so that odd spellings such as GetAppExtenedInfo
    // have to stay. It is not unique: several executors, or several variants of one, share a name.
    std::string name;
    trace logging;
    rule taking;
    // Has every argument bound but the device. Views and references are kept as such, so the
    // inputs and outputs it was made from must live until the row has run.
    bound_executor run;
    // The complete command in the hex notation of the tests: text in quotes stands for its bytes,
    // 4B*32 for 32 equal bytes, and a closing ... for a rest that is not compared.
    std::string wire;
    u32 timeout_ms = transport_default_ms;
};

// Runs one row against the scripted token up to three times: with a refusal, with success and with
// the word for more to follow. The three differ only in the status word, so a different outcome
// must come from the rule of the row.
class command_forms : public command_test {
protected:
    // Its two bytes differ from each other and from the other inputs, so it is recognizable
    // wherever a command passes on the size of the buffer. ReadFile sends 0123 twice, in its data
    // and as Le; ReadOemInfo sends it as Le alone; other forms ask for 0000 whatever the buffer
    // holds.
    static constexpr size_t capacity = 0x0123;

    // The refusal comes first because it applies to every rule and also checks the bytes sent. The
    // accepting half follows for forms that copy the answer or ignore it.
    void check(const form& row)
    {
        // Put ahead of all checks, so that a failure in either half names its row. The bytes are
        // added because the name alone can stand for several rows.
        SCOPED_TRACE(row.name + ": " + row.wire);
        // An ASSERT inside returns from that method only; the checks below run even then.
        check_refusal(row);
        // Three arbitrary bytes are no valid record, so a form that takes its answer apart cannot
        // be expected to succeed with them.
        if (row.taking == fields) return;

        // What has to arrive in the buffer: the answer without its status word, or nothing for a
        // form that returns no data.
        const std::string_view taken = row.taking == status ? "" : "B1 B2 B3";
        EXPECT_EQ(exchange(row, "B1 B2 B3 9000"), exec_result::done);
        EXPECT_BYTES(out_.view(), taken);
        // Only part takes 6A9E as done. For status and copy it is a refusal like any other, even
        // though the reply carries data.
        EXPECT_EQ(exchange(row, "B1 B2 B3 6A9E"), row.taking == part ? exec_result::done : exec_result::refused);
        // The buffer was replaced before this exchange, so the bytes of the successful one above
        // cannot stand in for a missing copy, nor hide that a refusal leaves it empty.
        EXPECT_BYTES(out_.view(), row.taking == part ? taken : "");
        // The word is stored unchanged, whether it was accepted or refused; a caller needs it to
        // learn that more follows.
        EXPECT_EQ(get_last_sw(), 0x6A9EU);
    }

    // A member, because the rows refer to it by reference. It has to remain the same object
    // throughout the test, and exchange therefore assigns to it.
    answer_buffer out_{capacity};

private:
    // Performs one run from a clean state: empty buffer, empty records, one scripted reply. The
    // reply must be set before the call, as the token answers during it.
    exec_result exchange(const form& row, std::string_view reply)
    {
        // Assigns a new value to the object that the bound rows refer to. They see the empty
        // buffer without being bound again.
        out_ = answer_buffer(capacity);
        // Drops the commands of earlier runs, so that check_refusal finds just the ones of this
        // run.
        token_.clear_records();
        answer(reply);
        return row.run(dev_);
    }

    // Checks everything that does not depend on the rule: the result, the bytes sent, the time-out
    // and the log. It uses a refusal because no form may accept one, which makes it fit for the
    // rows marked fields as well.
    void check_refusal(const form& row)
    {
        // Must precede the exchange, so that the log is examined from here on and the entries of
        // earlier rows do not count.
        const log_mark log;
        // 6A88 is accepted by no rule. The reply carries data nevertheless, to show that a refused
        // answer is not copied out.
        EXPECT_EQ(exchange(row, "B1 B2 B3 6A88"), exec_result::refused);
        EXPECT_EQ(get_last_sw(), 0x6A88U);
        EXPECT_EQ(out_.size(), 0U);

        const std::vector<sim::command> sent = token_.commands();
        // Exactly one command is allowed, so a repeated or split one fails. It has to be an
        // ASSERT: with an empty list the accesses to sent[0] below would be out of bounds.
        ASSERT_EQ(sent.size(), 1U);
        EXPECT_BYTES(sent[0].apdu, row.wire);
        // The time-out as it reached the token. On SCSI no minimum is applied, so it is the very
        // value that the executor asked for.
        EXPECT_EQ(sent[0].timeout_ms, row.timeout_ms);

        EXPECT_TRUE(log.has("[" + row.name + "]send"));
        // The receiving side is logged for a refused command too.
        EXPECT_TRUE(log.has("[" + row.name + "]receive"));
        // Compares two truths, so it works both ways: dumped requires the bytes in the log and
        // secret forbids them.
        EXPECT_EQ(log.reveals(sent[0].apdu), row.logging == dumped);
        // The reply is held to the same rule, although the command was refused. For a form such as
        // ExportCertificate its bytes must appear, for one such as ReadFile they must not.
        EXPECT_EQ(log.reveals("B1 B2 B3"_hex), row.logging == dumped);
    }
};

// Declares the inputs and outputs, binds them into a table and passes each row to check.
// OpenContainer shows how a wire is read: 80 42 00 00 is the header, 000005 announces five bytes,
// A1A2 'box' are those five, and 0002 asks for two in return. Without data the three bytes after
// the header are the expected length, as in 000123 of ReadOemInfo, and with neither the header
// stands alone, as for SetqFSCursor. A new form needs a row here, with its length field counted by
// hand.
TEST_F(command_forms, are_as_the_tokens_expect_them)
{
    // Each input is its own text and has a length of its own.
    const byte_view data = bytes_of("data"), pub = bytes_of("pubkey"), sig = bytes_of("signature");
    // The empty view shows what an absent input does to a command. EncryptFinal shrinks to the key
    // address, 000006, and DigestInit writes a length of 00000000 where 'own' would stand. A
    // chained import sends its opening command and no piece after it, which lets it fit a test
    // that allows one command.
    const byte_view id = bytes_of("own"), none;
    // The 40 bytes are longer than any field they go to. SetSessionKey has to cut them to 32,
    // which with container and algorithm gives 4 + 4 + 32 = 40 = 0x28, and ChangePin_ms cuts them
    // to 16. The shorter 'data' is padded instead, with 28 zeros, to the same 32. The three finger
    // numbers are sent behind their count, 03.
    const bytes long_key = "4B*40"_hex, key_block = "4B*32"_hex, finger_ids = "07 08 09"_hex;
    // Uses the topmost bit and unequal bytes, so that a truncated or reversed number shows. Its
    // place varies: RSAExportSessionKey sends it before 'pubkey', ECCExportSessionKey after it.
    constexpr u32 alg = 0x80000142;
    // Two different bytes, because the offset is sent in two ways: ReadFile has it in the data,
    // while ReadOemInfo and SetqFSCursor split it over the last two header bytes, 0F 1F.
    constexpr u16 offset = 0x0F1F;

    // The vector is sent behind a two-byte length, followed by two numbers of four bytes. With the
    // key address that makes 6 + 2 + 2 + 4 + 4 = 18 = 0x12 bytes. An empty vector keeps its length
    // field, 0000, which leaves 16 = 0x10.
    const cipher_parameters cipher{bytes_of("iv"), 0x01020304, 0x05060708}, no_iv{{}, 1, 8};
    // The two differ in the number alone, which goes into the header and decides about 'own'. With
    // 1 it is sent behind its length, 4 + 4 + 3 + 4 = 15 bytes; with 2 it is left out although it
    // is given, 4 + 4 = 8 bytes.
    const ecc_sign_input digest{data, 2, id}, message{data, 1, id};
    // Both keys are sent without a length, but the text after them has one of four bytes.
    // GenerateKeyWithECC thus has 4 + 4 + 6 + 7 + 4 + 5 = 30 = 0x1E bytes.
    const agreement_peer peer{pub, bytes_of("tmp-key"), bytes_of("other")};
    // An agreement handle fills four bytes on the wire, whereas the session key commands send the
    // E1E2 of key in two. A value that needs all four shows when one of the two widths is used for
    // the other.
    constexpr key_address agreement{cont, 0xE1E2E3E4};
    // The phase becomes the third header byte, 01 for start and 00 for step. For enrolment it also
    // changes the rule: the answer to a start is ignored, that to a step is taken apart.
    constexpr auto start = finger_phase::start, step = finger_phase::step;
    constexpr std::array<u8, 4> finger_values{0x11, 0x22, 0x33, 0x44};
    // The first field is 16 bytes long and the initializer fills two, so 14 zeros follow D1D2.
    // SetFingerPrintFormation then counts 2 + 1 + 16 + 2 + 1 = 22 = 0x16 bytes.
    const finger_binding bound{{0xD1, 0xD2}, 0xC1C2, 0x05};
    // Has to be constant, since the encrypted PIN blocks in the table are written out as fixed
    // bytes. ChangePin and UnblockPin get the same two PINs and the same challenge, and expect the
    // same block.
    const pin_challenge challenge = sample_challenge();
    // Read from the settings instead of being repeated here, but its size is fixed by the length
    // fields of two rows: BackToBootloader announces 8 bytes, and Format 8 + 288 + 32 + 2 = 330 =
    // 0x14A.
    const std::string tag = to_hex(settings::confirmation_tag);
    dev_info_record record;
    // One repeated byte suffices to show that Format sends the whole record, 288 bytes, between
    // the tag and the key. Of the numbers 5, 6 and 7 the last goes into the header, the others
    // close the data.
    record.bytes.fill(0x52);

    // A short name for the member and no copy. The executors must write to the very buffer that
    // check reads.
    answer_buffer& out = out_;
    // From here to the table stand the outputs. The bound rows keep references to them, so they
    // must be declared in this scope, ahead of the table. The size of this one is part of the
    // wire: GenRandom asks for 000008 bytes.
    std::array<u8, 8> random{};
    std::array<u8, 4> values{};
    // Creating and opening a container both return two bytes here, so their commands end in 0002.
    u16 cont_id = 0;
    // Shared by many rows, which is possible because they run one after another and the value is
    // not examined.
    u32 number = 0;
    // Separate from record, which is an input of Format and must keep its 0x52 bytes until that
    // row has run.
    dev_info_record dev_info;
    short_dev_info_record short_info;
    // The size asked for is that of the record on the token: 000A, ten bytes, for an opened
    // application, 000B for a container and 000C for a file.
    app_record opened;
    app_ext_info ext_info;
    container_info cont_info;
    file_info file;
    finger_binding binding;
    // Its command asks for three bytes, 0003. As with the other outputs, the refused reply is the
    // one answer that its row receives.
    pin_info pin;

    // The header, then 00 and Lc, the data, and Le. The PIN blocks were made with `openssl enc -sm4-ecb`.
    // clang-format off
    const form forms[] = {
        {"SetLabel", dumped, status, call(app_set_label, "label"), "80 02 00 00 000005 'label'"},
        {"SetSerialNumber", dumped, status, call(app_set_serial_number, "sn"), "80 02 01 00 000002 'sn'"},
        {"GetDevInfo", dumped, fields, call(app_get_dev_info, dev_info), "80 04 00 00 000000"},
        {"GetShortDevInfo", dumped, fields, call(app_get_short_dev_info, short_info), "80 04 01 00 000000"},
        {"GenRandom", secret, fields, call(app_gen_random, random), "80 50 00 00 000008"},
        {"GenRandom", secret, fields, call(app_gen_random_remote, random), "80 50 01 00 000008"},
        {"DevAuth", secret, status, call(app_dev_auth, 7, data), "80 10 00 07 000004 'data'"},
        {"ChangeDevAuthKeyEx", secret, status, call(app_change_dev_auth_key_ex, data),
         "C0 36 00 00 000004 'data'"},
        {"LedControl", dumped, status, call(app_led_control, 7, 0x01020304), "C0 40 00 07 000004 01020304"},

        {"CreateApplication", secret, status, call(app_create_application, data),
         "80 20 00 00 000004 'data'"},
        {"UpdateApplication", secret, status, call(app_update_application, app, data),
         "C0 62 00 00 000006 A1A2 'data'"},
        {"EnumApplication", dumped, part, call(app_enum_application, out), "80 22 00 00 000000"},
        {"DeleteApplication", dumped, status, call(app_delete_application, "app"),
         "80 24 00 00 000003 'app'", 10000},
        {"OpenApplication", dumped, fields, call(app_open_application, "app", opened),
         "80 26 00 00 000003 'app' 000A"},
        {"CloseApplication", dumped, status, call(app_close_application, app), "80 28 00 00 000002 A1A2"},
        {"GetAppExtenedInfo", dumped, fields, call(app_get_app_ext_info, app, ext_info),
         "C0 60 00 00 000002 A1A2 0000"},
        {"CreateContainer", dumped, fields, call(app_create_container, app, "box", cont_id),
         "80 40 00 00 000005 A1A2 'box' 0002"},
        {"OpenContainer", dumped, fields, call(app_open_container, app, "box", cont_id),
         "80 42 00 00 000005 A1A2 'box' 0002"},
        {"CloseContainer", dumped, status, call(app_close_container, cont), "80 44 00 00 000004 A1A2 C1C2"},
        {"EnumContainers", dumped, part, call(app_enum_containers, app, out), "80 46 00 00 000002 A1A2"},
        {"DeleteContainer", dumped, status, call(app_delete_container, app, "box"),
         "80 48 00 00 000005 A1A2 'box'"},
        {"GetContainerInfo", dumped, fields, call(app_get_container_info, app, "box", cont_info),
         "80 4A 00 00 000005 A1A2 'box' 000B"},
        {"GetContainerName", dumped, copy, call(app_get_container_name, cont, out),
         "C0 74 00 00 000004 A1A2 C1C2 0000"},
        {"ImportCertificate", dumped, status, call(app_import_certificate, cont, 1, none),
         "90 4C 00 00 000009 A1A2 C1C2 01 00000000"},
        {"ExportCertificate", dumped, part, call(app_export_certificate, false, cont, 1, out),
         "80 4E 01 00 000004 A1A2 C1C2 0000"},
        {"SetContainerExtInfo", dumped, status, call(app_set_container_ext_info, cont, 0x5152, data),
         "C0 70 51 52 000008 A1A2 C1C2 'data'"},
        {"GetContainerExtInfo", dumped, copy, call(app_get_container_ext_info, cont, 0x5152, out),
         "C0 72 51 52 000004 A1A2 C1C2 0123"},

        {"CreateFile", dumped, status, call(app_create_file, app, data), "80 30 A1 A2 000004 'data'"},
        {"DeleteFile", dumped, status, call(app_delete_file, app, "doc"), "80 32 A1 A2 000003 'doc'", 10000},
        {"EnumFiles", dumped, part, call(app_enum_files, app, out), "80 34 A1 A2 000000"},
        {"GetFileInfo", dumped, fields, call(app_get_file_info, app, "doc", file),
         "80 36 A1 A2 000003 'doc' 000C"},
        {"ReadFile", secret, copy, call(app_read_file, app, "doc", offset, out),
         "80 38 00 00 00000B A1A2 0F1F 0123 0003 'doc' 0123"},
        {"WriteFile", secret, status, call(app_write_file, app, "doc", offset, data),
         "80 3A 00 00 00000F A1A2 0F1F 0003 'doc' 0004 'data'"},
        {"SetFileInfo", dumped, status, call(app_set_file_info, app, data), "C0 50 A1 A2 000004 'data'"},
        {"SetqFSCursor", dumped, status, call(app_set_fs_cursor, offset), "C0 52 0F 1F"},
        {"CryptReadFile", dumped, copy, call(app_crypt_read_file, key, "doc", offset, out, true),
         "C0 54 01 00 000011 A1A2 0F1F 0123 0003 'doc' A1A2 C1C2 E1E2 0123"},
        {"CryptWriteFile", dumped, status, call(app_crypt_write_file, key, "doc", offset, data, true),
         "C0 56 01 00 000015 A1A2 0F1F 0003 'doc' 0004 A1A2 C1C2 E1E2 'data'"},
        {"CryptReadFile", dumped, copy, call(app_crypt_read_file, key, "doc", offset, out, false),
         "C0 54 00 00 000011 A1A2 0F1F 0123 0003 'doc' A1A2 C1C2 E1E2 0123"},
        {"CryptWriteFile", dumped, status, call(app_crypt_write_file, key, "doc", offset, none, false),
         "C0 56 00 00 000011 A1A2 0F1F 0003 'doc' 0000 A1A2 C1C2 E1E2"},

        {"Format", secret, status, call(app_format, record, std::span(key_block).first<32>(), 5, 6, 7),
         "C0 00 07 00 00014A " + tag + " 52*288 4B*32 05 06", 30000},
        {"GetFSMaxCap", dumped, fields, call(app_get_fs_max_cap, number), "C0 02 00 00 000004"},
        {"GetRawHWSN", dumped, copy, call(app_get_raw_hwsn, out), "C0 04 00 00 000000"},
        {"BackToBootloader", dumped, status, call(app_back_to_bootloader), "C0 06 00 00 000008 " + tag},
        {"GetDevStatus", dumped, fields, call(app_get_dev_status, number), "C0 08 00 00 000000"},
        {"ReadOemInfo", dumped, copy, call(app_read_oem_info, offset, out), "C0 0A 0F 1F 000123"},
        {"WriteOemInfo", dumped, status, call(app_write_oem_info, offset, data), "C0 0C 0F 1F 000004 'data'"},
        {"LockCos", dumped, status, call(app_lock_cos, data), "C0 0E 00 00 000004 'data'"},

        {"GenRSAKeyPair", dumped, copy, call(app_gen_rsa_key_pair, cont, 2048, out),
         "80 54 00 00 000006 A1A2 C1C2 0800 0000", 30000},
        {"ImportRSAKeyPair", secret, status, call(app_import_rsa_key_pair, cont, alg, data, none),
         "90 56 00 00 000018 A1A2 C1C2 80000142 00000004 'data' 00000000 00000000"},
        {"RSASignData", dumped, copy, call(app_rsa_sign_data, cont, 0x02, 0x80, data, out),
         "80 58 02 80 000008 A1A2 C1C2 'data'"},
        {"RSAExportSessionKey", secret, fields, call(app_rsa_export_session_key, cont, alg, pub, out, number),
         "80 5A 00 00 00000E A1A2 C1C2 80000142 'pubkey' 0000"},
        {"RSAExportSessionKeyEx", secret, copy, call(app_rsa_export_session_key_ex, key, pub, out),
         "80 5C 00 00 00000C A1A2 C1C2 E1E2 'pubkey' 0000"},
        {"RSAVerify", dumped, status, call(app_rsa_verify, 0x02, 0x80, pub, data, sig),
         "80 5E 02 80 000019 'pubkey' 00000004 'data' 0009 'signature'"},
        {"ExRSAPubKeyOperation", secret, copy, call(app_ex_rsa_pub_key_operation, pub, data, out),
         "80 60 00 00 00000E 'pubkey' 00000004 'data' 0000"},
        {"ExRSAPubKeyEncrypt", secret, copy, call(app_ex_rsa_pub_key_encrypt, pub, data, out),
         "80 60 01 00 00000E 'pubkey' 00000004 'data' 0000"},
        {"RSAPublic", secret, copy, call(app_rsa_public, cont, 1, data, out),
         "C0 14 01 00 000008 A1A2 C1C2 'data' 0000"},
        {"RSAPrivate", secret, copy, call(app_rsa_private, cont, 1, data, out),
         "C0 16 01 00 000008 A1A2 C1C2 'data' 0000"},
        {"RSAEncrypt", secret, copy, call(app_rsa_encrypt, cont, 1, data, out),
         "C0 18 01 00 000008 A1A2 C1C2 'data' 0000"},
        {"RSADecrypt", secret, copy, call(app_rsa_decrypt, cont, 1, data, out),
         "C0 1A 01 00 000008 A1A2 C1C2 'data' 0000"},
        {"RSASignEx", dumped, copy, call(app_rsa_sign_ex, cont, 1, 3, data, out),
         "C0 1C 01 03 000008 A1A2 C1C2 'data' 0000"},
        {"RSAVerifyEx", dumped, status, call(app_rsa_verify_ex, cont, 1, 3, data, sig),
         "C0 1E 01 03 000015 A1A2 C1C2 00000004 'data' 'signature'"},
        {"ImportExtRSAKeyPair", secret, status, call(app_import_ext_rsa_key_pair, cont, 1, none),
         "D0 20 01 00 000004 A1A2 C1C2"},
        {"DeleteKeyPair", dumped, status, call(app_delete_key_pair, cont, 1), "C0 22 01 00 000004 A1A2 C1C2"},
        {"DeleteCertificate", dumped, status, call(app_delete_certificate, cont, 1),
         "C0 24 01 00 000004 A1A2 C1C2"},
        {"GenRSAKeyPairEx", dumped, copy, call(app_gen_rsa_key_pair_ex, cont, 1024, 1, out),
         "C0 26 01 00 000006 A1A2 C1C2 0400 0000", 30000},
        {"GenExtRSAKeyPair", secret, copy, call(app_gen_ext_rsa_key_pair, 2048, out),
         "C0 80 01 01 000002 0800 0000", 30000},
        {"ExportExtRSAPubKey", dumped, copy, call(app_export_ext_rsa_pub_key, out), "C0 82 01 00 000000"},
        {"ImportExtRsaKeyPairToRam", secret, status, call(app_import_ext_rsa_key_pair_to_ram, false, data),
         "D0 84 01 00 000004 'data'"},
        {"ImportExtRsaKeyPairToRam", secret, status, call(app_import_ext_rsa_key_pair_to_ram, true, data),
         "C0 84 01 00 000004 'data'"},
        {"RSAOperation", secret, copy, call(app_rsa_operation, data, out), "C0 86 01 00 000004 'data' 0000"},
        {"RSASignInteractive", dumped, copy, call(app_rsa_sign_interactive, cont, 1, 3, 30, data, out),
         "C0 A0 01 03 00000A 001E A1A2 C1C2 'data' 0000"},
        {"RSASignInteractiveCancel", dumped, status, call(app_rsa_sign_interactive_cancel, 1, 3),
         "C0 A0 01 03"},

        {"GenECCKeyPair", dumped, copy, call(app_gen_ecc_key_pair, cont, 256, out),
         "80 70 00 00 000008 A1A2 C1C2 00000100 0000", 2000},
        {"ImportECCKeyPair", secret, status, call(app_import_ecc_key_pair, cont, data),
         "80 72 00 00 000008 A1A2 C1C2 'data'"},
        {"ECCSignData", dumped, copy, call(app_ecc_sign_data, cont, digest, out),
         "80 74 02 00 000008 A1A2 C1C2 'data'"},
        {"ECCSignData", dumped, copy, call(app_ecc_sign_data, cont, message, out),
         "80 74 01 00 00000F A1A2 C1C2 00000003 'own' 'data'"},
        {"ECCSignDataEx", dumped, copy, call(app_ecc_sign_data_ex, cont, 1, digest, out),
         "C0 2A 02 01 000008 A1A2 C1C2 'data'"},
        {"ECCSignDataInteractive", dumped, copy,
         call(app_ecc_sign_data_interactive, cont, 1, 30, digest, out),
         "C0 A2 02 01 00000A 001E A1A2 C1C2 'data'"},
        {"ECCSignDataInteractiveCancel", dumped, status, call(app_ecc_sign_data_interactive_cancel, 2, 1),
         "C0 A2 02 01"},
        {"ECCVerify", dumped, status, call(app_ecc_verify, pub, data, sig),
         "80 76 00 00 000017 'pubkey' 00000004 'data' 'signature'"},
        {"ExECCEncrypt", secret, copy, call(app_ex_ecc_encrypt, pub, data, out),
         "80 7A 00 00 00000E 'pubkey' 00000004 'data' 0000"},
        {"ECCPriDecrypt", secret, copy, call(app_ecc_pri_decrypt, cont, 1, data, out),
         "C0 28 01 00 00000C A1A2 C1C2 00000004 'data' 0000"},
        {"ImportExtECCKeyPair", secret, status, call(app_import_ext_ecc_key_pair, cont, 1, data),
         "C0 2C 01 00 000008 A1A2 C1C2 'data'"},
        {"GeeFhrLC3RbgTikb", secret, copy, call(app_gen_ext_sm2_key_pair, out),
         "C0 80 02 01 000002 0100 0000", 2000},
        {"ExportExtSM2PubKey", dumped, copy, call(app_export_ext_sm2_pub_key, out), "C0 82 02 00 000000"},
        {"ImportExtECCKeyPairToRam", secret, status, call(app_import_ext_ecc_key_pair_to_ram, data),
         "C0 84 02 00 000004 'data'"},
        {"ECCOperation", secret, copy, call(app_ecc_operation, data, out), "C0 88 00 00 000004 'data' 0000"},
        {"ECCOperation", secret, copy, call(app_ecc_operation_2, data, out),
         "C0 88 01 00 000008 00000004 'data' 0000"},
        {"ECCExportSessionKey", secret, fields, call(app_ecc_export_session_key, cont, alg, pub, out, number),
         "80 78 00 00 00000E A1A2 C1C2 'pubkey' 80000142 0000"},
        {"ECCExportSessionKeyEx", secret, copy, call(app_ecc_export_session_key_ex, key, pub, out),
         "80 80 00 00 00000C A1A2 C1C2 E1E2 'pubkey' 0000"},
        {"ECCExportSessionKeyEx", secret, copy, call(app_ecc_export_session_key_ex_2, key, pub, out),
         "80 80 01 00 00000C A1A2 C1C2 E1E2 'pubkey' 0000"},
        {"GenerateAgreementDataWithECC", dumped, fields,
         call(app_generate_agreement_data_with_ecc, cont, alg, id, out, number),
         "80 82 00 00 00000F A1A2 C1C2 80000142 00000003 'own' 0000"},
        {"GenerateAgreementDataAndKeyWithECC", secret, fields,
         call(app_generate_agreement_data_and_key_with_ecc, cont, std::nullopt, alg, peer, id, out, number),
         "80 84 00 00 000025 A1A2 C1C2 80000142 'pubkey' 'tmp-key' 00000005 'other' 00000003 'own' 0000",
         2000},
        {"GenerateAgreementDataAndKeyWithECC", secret, fields,
         call(app_generate_agreement_data_and_key_with_ecc, cont, u8{0}, alg, peer, id, out, number),
         "80 84 01 00 000025 A1A2 C1C2 80000142 'pubkey' 'tmp-key' 00000005 'other' 00000003 'own' 0000"},
        {"GenerateAgreementDataAndKeyWithECC", secret, fields,
         call(app_generate_agreement_data_and_key_with_ecc, cont, u8{2}, alg, peer, id, out, number),
         "80 84 00 00 000025 ..."},
        {"GenerateKeyWithECC", secret, fields,
         call(app_generate_key_with_ecc, agreement, std::nullopt, peer, number),
         "80 86 00 00 00001E A1A2 C1C2 E1E2E3E4 'pubkey' 'tmp-key' 00000005 'other' 0000"},
        {"GenerateKeyWithECC", secret, fields,
         call(app_generate_key_with_ecc, agreement, u8{0}, peer, number),
         "80 86 01 00 00001E A1A2 C1C2 E1E2E3E4 'pubkey' 'tmp-key' 00000005 'other' 0000"},

        {"ExportPublicKey", dumped, copy, call(app_export_public_key, cont, 1, out),
         "80 88 01 00 000004 A1A2 C1C2 0000"},
        {"ImportSessionKey", secret, fields, call(app_import_session_key, cont, 1, alg, data, number),
         "80 A0 01 00 000010 A1A2 C1C2 80000142 00000004 'data' 0000"},
        {"DestroySessionKey", dumped, status, call(app_destroy_session_key, key),
         "80 C4 00 00 000006 A1A2 C1C2 E1E2"},
        {"SetSessionKey", secret, fields, call(app_set_session_key, cont, alg, number),
         "C0 10 00 00 000008 A1A2 C1C2 80000142 0000"},
        {"SetSessionKey", secret, fields, call(app_set_session_key_2, cont, alg, data, number),
         "C0 12 00 00 000028 A1A2 C1C2 80000142 'data' 00*28 0000"},
        {"SetSessionKey", secret, fields, call(app_set_session_key_2, cont, alg, long_key, number),
         "C0 12 00 00 000028 A1A2 C1C2 80000142 4B*32 0000"},
        {"SetSessionKey", secret, fields, call(app_set_session_key_2, cont, alg, none, number),
         "C0 12 00 00 000028 A1A2 C1C2 80000142 00*32 0000"},
        {"SetSessionKeyFromFile", dumped, fields,
         call(app_set_session_key_from_file, cont, alg, "doc", 0x5152, number),
         "C0 12 01 00 00000F A1A2 C1C2 80000142 5152 0003 'doc' 0000"},
        {"EncryptInit", dumped, status, call(app_encrypt_init, key, cipher),
         "80 A4 00 00 000012 A1A2 C1C2 E1E2 0002 'iv' 01020304 05060708"},
        {"EncryptInit", dumped, status, call(app_encrypt_init, key, no_iv),
         "80 A4 00 00 000010 A1A2 C1C2 E1E2 0000 00000001 00000008"},
        {"EncryptUpdate", secret, copy, call(app_encrypt_update, key, data, out),
         "80 A8 00 00 00000A A1A2 C1C2 E1E2 'data' 0000"},
        {"EncryptFinal", secret, copy, call(app_encrypt_final, key, none, out),
         "80 AA 00 00 000006 A1A2 C1C2 E1E2 0000"},
        {"DecryptInit", dumped, status, call(app_decrypt_init, key, cipher),
         "80 AC 00 00 000012 A1A2 C1C2 E1E2 0002 'iv' 01020304 05060708 0000"},
        {"DecryptUpdate", secret, copy, call(app_decrypt_update, key, data, out),
         "80 B0 00 00 00000A A1A2 C1C2 E1E2 'data' 0000"},
        {"DecryptFinal", secret, copy, call(app_decrypt_final, key, data, out),
         "80 B2 00 00 00000A A1A2 C1C2 E1E2 'data' 0000"},
        {"Encrypt", secret, copy, call(app_encrypt, key, data, out),
         "80 A6 00 00 00000A A1A2 C1C2 E1E2 'data' 0000"},
        {"Decrypt", secret, copy, call(app_decrypt, key, data, out),
         "80 AE 00 00 00000A A1A2 C1C2 E1E2 'data' 0000"},

        {"DigestInit", dumped, status, call(app_digest_init, 3, pub, id, true),
         "80 B4 01 03 00000D 'pubkey' 00000003 'own'"},
        {"DigestInit", dumped, status, call(app_digest_init, 1, pub, none, false),
         "80 B4 00 01 00000A 'pubkey' 00000000"},
        {"DigestInit", dumped, status, call(app_digest_init, 0x81, none, id, false), "80 B4 00 81"},
        {"Digest", dumped, copy, call(app_digest, data, out), "80 B6 00 00 000004 'data' 0000"},
        {"DigestUpdate", dumped, status, call(app_digest_update, data, true), "80 B8 01 00 000004 'data'"},
        {"DigestFinal", dumped, copy, call(app_digest_final, data, out), "80 BA 00 00 000004 'data' 0000"},
        {"DigestFinal", dumped, copy, call(app_digest_final, none, out), "80 BA 00 00 000000"},
        {"DigestFileUpdate", dumped, status, call(app_digest_file_update, app, "doc", offset, 0x0456),
         "C0 90 00 00 00000B A1A2 0F1F 0456 0003 'doc' 0456"},
        {"MacInit", dumped, status, call(app_mac_init, key, cipher),
         "80 BC 00 00 000012 A1A2 C1C2 E1E2 0002 'iv' 01020304 05060708"},
        {"MacUpdate", secret, status, call(app_mac_update, key, data),
         "80 C0 00 00 00000A A1A2 C1C2 E1E2 'data'"},
        {"MacFinal", secret, copy, call(app_mac_final, key, data, out),
         "80 C2 00 00 00000A A1A2 C1C2 E1E2 'data' 0010"},
        {"Mac", secret, copy, call(app_mac, key, data, out), "80 BE 00 00 00000A A1A2 C1C2 E1E2 'data' 0000"},

        {"CreateFingerPrintRecord", dumped, status,
         call(app_create_finger_print_record, app, 5, 6, finger_values), "C0 B0 05 06 000006 A1A2 11223344"},
        {"EnrollFingerPrint", dumped, status, call(app_enroll_finger_print, app, 0, start, 7),
         "C0 B1 01 00 000003 A1A2 07 0000"},
        {"EnrollFingerPrint", dumped, fields, call(app_enroll_finger_print, app, 1, step, 7),
         "C0 B1 00 01 000003 A1A2 07 0000"},
        {"VerifyFingerPrint", dumped, fields,
         call(app_verify_finger_print, app, 1, step, finger_mode::query, number, binding),
         "C0 B2 00 01 000003 A1A2 02 0000"},
        {"VerifyFingerPrint", dumped, fields,
         call(app_verify_finger_print, app, 0, start, finger_mode::verify, number, binding),
         "C0 B2 01 00 000003 A1A2 00 0000"},
        {"VerifyFingerPrintEx2", dumped, fields, call(app_verify_finger_print_ex2, cont, 5, 0, start, number),
         "C0 BF 01 00 000005 A1A2 C1C2 05 0000"},
        {"VerifyFingerPrintEx1", dumped, fields,
         call(app_verify_finger_print_ex1, app, 0, start, finger_ids, number),
         "C0 BE 01 00 000006 A1A2 03 070809 0000"},
        {"VerifyFingerPrintEx1", dumped, fields,
         call(app_verify_finger_print_ex1, app, 1, step, none, number), "C0 BE 00 01 000002 A1A2 0000"},
        {"DeleteFingerPrint", dumped, status, call(app_delete_finger_print, app, 1, all_fingers),
         "C0 B3 FF 01 000002 A1A2"},
        {"GetFingerPrintInfo", dumped, fields, call(app_get_finger_print_info, app, 1, values, out),
         "C0 B4 00 01 000002 A1A2 0000"},
        {"GetFingerDescriptor", dumped, fields, call(app_get_finger_descriptor, app, 1, 7, binding),
         "C0 B4 02 07 000002 A1A2 0000"},
        {"SetFingerPrintFormation", dumped, status, call(app_set_finger_print_formation, app, 1, 7, bound),
         "C0 B5 04 01 000016 A1A2 07 D1D2 00*14 C1C2 05 0000"},
        {"CleanFingerPrint", dumped, status, call(app_clean_finger_print), "C0 B5 00 00"},
        {"UnblockFingerPrint", dumped, status, call(app_unblock_finger_print, app, 0),
         "C0 B5 01 00 000002 A1A2"},
        {"EnableDisableFingerPrintCFG", dumped, status,
         call(app_enable_disable_finger_print_cfg, app, 1, true), "C0 B5 02 01 000002 A1A2"},
        {"EnableDisableFingerPrintCFG", dumped, status,
         call(app_enable_disable_finger_print_cfg, app, 0, false), "C0 B5 03 00 000002 A1A2"},
        {"EnrollVerifyCancel", dumped, status, call(app_enroll_verify_cancel), "C0 BC 00 00"},
        {"SetFingerMode", dumped, status, call(app_set_finger_mode, 5, 6), "C0 BD 06 05"},

        {"GetPinInfo", dumped, fields, call(app_get_pin_info, 1, app, pin), "80 14 00 01 000002 A1A2 0003"},
        {"VerifyPin", secret, status, call(app_verify_pin, challenge, 1, app, "12345678"),
         "80 18 00 01 000012 A1A2 E30D394293EE298119D214626B3DBF27"},
        {"ChangePin", secret, status,
         call(app_change_pin, no_dev_id, challenge, 1, app, "12345678", "new-pin"),
         "84 16 00 01 000016 A1A2 FF701A97F1A28F24C2DD34606EC998A5 00000000"},
        {"UnblockPin", secret, status,
         call(app_unblock_pin, no_dev_id, challenge, app, "12345678", "new-pin"),
         "84 1A 00 00 000016 A1A2 FF701A97F1A28F24C2DD34606EC998A5 00000000"},
        {"ReloadPin", secret, status, call(app_reload_pin, no_dev_id, challenge, app, "new-pin"),
         "C4 34 00 00 000016 A1A2 0C9C19F82E9DCA6A28A588881A93143F 00000000"},
        {"RemoteUnblockPin", secret, status, call(app_remote_unblock_pin, app, data),
         "84 1A 01 00 000006 A1A2 'data'"},
        {"ClearSecureState", dumped, status, call(app_clear_secure_state, app), "80 1C 00 00 000002 A1A2"},
        {"VerifyPin_MS", secret, status, call(app_verify_pin_ms, app, 0, data),
         "80 18 01 00 000006 A1A2 'data'"},
        {"ChangePin_ms", secret, status, call(app_change_pin_ms, app, 0, data, long_key),
         "84 16 01 00 000016 A1A2 'data' 4B*16"},
        {"UnblockPin_MS", secret, status, call(app_unblock_pin_ms, app, data, "0123456789abcdefghij"),
         "84 1A 00 01 000016 A1A2 'data' '0123456789abcdef'"},
    };
    // clang-format on

    for (const form& row : forms)
        check(row);
}

} // namespace
} // namespace test
