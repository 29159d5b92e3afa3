#include "tests/hostile/host.h"
#include "tests/support/test.h"

#include <set>

namespace test {
namespace {

using namespace hostile;
using careless_callers = bus_test;

const edit null{edit::action::clear};

// Where an unknown handle does not give the usual code of its kind.
const std::map<std::string_view, ULONG> unknown_handle_codes{
    {"SKF_SetSymmKey", SAR_INVALIDHANDLEERR},
    {"SKF_ClearSymmKey", SAR_INVALIDHANDLEERR},
    {"ZRF_SetApplicationExtAtttr", SAR_FAIL},
};

// Where a NULL argument, by its position, gives another code than usual.
const std::map<std::pair<std::string_view, size_t>, ULONG> null_codes{
    {{"SKF_ConnectDev", 0}, SAR_DEVICE_REMOVED},     {{"SKF_GenRSAKeyPair", 0}, SAR_INVALIDPARAMERR},
    {{"SKF_GenECCKeyPair", 0}, SAR_INVALIDPARAMERR}, {{"SKF_RSAExportSessionKey", 0}, SAR_INVALIDPARAMERR},
    {{"ZRF_AddConnectedDev", 1}, SAR_IO_SEND},
};

ULONG code_for_unknown(const export_row& row, const parameter& handle)
{
    if (row.returns_truth()) return FALSE;
    if (unknown_handle_codes.contains(row.name)) return unknown_handle_codes.at(row.name);
    return handle.names == object::dev ? SAR_INVALIDPARAMERR : SAR_INVALIDHANDLEERR;
}

ULONG code_for_null(const export_row& row, size_t position)
{
    const parameter& missing = row.parameters[position];
    if (missing.is_optional) return row.success();
    if (null_codes.contains({row.name, position})) return null_codes.at({row.name, position});
    if (missing.kind == role::handle) return code_for_unknown(row, missing);
    if (row.name.starts_with("ZRF_X509") || row.name.starts_with("ZRF_GenRemote")) return 1;
    return row.returns_truth() ? FALSE : SAR_INVALIDPARAMERR;
}

bool is_pointer(const export_row& row, size_t position)
{
    const role kind = row.parameters[position].kind;
    const bool is_record_by_value = row.name == "SKF_EncryptInit" || row.name == "SKF_DecryptInit";
    return kind != role::number && kind != role::length && kind != role::length_of_next &&
           !(is_record_by_value && kind == role::input);
}

void expect_result(host& program, const export_row& row, size_t position, const edit& change, ULONG code)
{
    SCOPED_TRACE(std::string(row.name) + ", argument " + std::to_string(position));
    const call_result result = program.call(row, {{position, change}});
    EXPECT_EQ(result.code, code);
    EXPECT_TRUE(result.succeeded || !result.made_handle);
}

// The build turns each line of src/exports.txt into one of these.
#define EXPORT_ROW(name, convention, size) #name,

TEST_F(careless_callers, are_tried_on_every_export)
{
    const std::multiset<std::string_view> exported{
#include "export_rows.inc"
    };

    std::multiset<std::string_view> described;
    for (const export_row& row : all_exports())
        described.emplace(row.name);
    EXPECT_EQ(described, exported);
}

TEST_F(careless_callers, are_refused_for_each_null_that_the_call_needs)
{
    for (const export_row& row : all_exports()) {
        for (size_t position = 0; position < row.parameters.size(); ++position) {
            if (!is_pointer(row, position)) continue;
            host program(transport::hid);
            program.prepare(row);
            expect_result(program, row, position, null, code_for_null(row, position));
        }
    }
}

TEST_F(careless_callers, are_refused_for_each_dead_handle_with_nothing_sent)
{
    host program(transport::hid);
    for (const export_row& row : all_exports())
        program.open_handles(row);
    program.disconnect();
    const size_t dead_handles = program.all_handles().size();

    for (const export_row& row : all_exports()) {
        // They only test for NULL.
        if (row.name.ends_with("SetCertNo")) continue;

        program.open_handles(row);
        program.token().meddle = [&](const bytes& command, bytes&) {
            ADD_FAILURE() << row.name << " sent " << to_hex(command);
        };
        for (size_t position = 0; position < row.parameters.size(); ++position) {
            const parameter& handle = row.parameters[position];
            if (handle.kind != role::handle || handle.is_optional) continue;
            for (std::uint32_t dead = 0; dead < dead_handles; ++dead)
                expect_result(program, row, position, {edit::action::pick, dead}, code_for_unknown(row, handle));
        }
        program.token().meddle = nullptr;
    }
}

} // namespace
} // namespace test
