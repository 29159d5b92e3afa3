#include "command/builders/cmd_builder.h"

namespace zrskf {

command::command(std::string_view name, apdu_header header)
    : record_(std::make_unique<apdu>(apdu_case::case_1, header, name))
{
}

command& command::data(byte_view bytes)
{
    record_->set_data(bytes);
    record_->cse = record_->cse == apdu_case::case_1 ? apdu_case::extended_3 : apdu_case::extended_4;
    return *this;
}

command& command::data(const byte_writer& fields, exec_result if_too_long)
{
    return fields.overflowed() ? reject(if_too_long) : data(fields.view());
}

command& command::le(size_t expected)
{
    record_->le = expected;
    record_->cse = record_->cse == apdu_case::case_1 ? apdu_case::extended_2 : apdu_case::extended_4;
    return *this;
}

command& command::timeout(u32 milliseconds)
{
    record_->timeout = milliseconds;
    return *this;
}

command& command::secret()
{
    record_->secret = true;
    return *this;
}

command& command::reject(exec_result reason)
{
    record_->rejection = reason;
    return *this;
}

apdu_holder cmd_builder::clone_with_data(const apdu& header, byte_view piece)
{
    apdu_holder copy = header.clone();
    copy->set_data(piece);
    return copy;
}

byte_writer cmd_builder::about(u16 app_id, size_t limit)
{
    return std::move(byte_writer(limit).u16(app_id));
}

byte_writer cmd_builder::about(cont_address container, size_t limit)
{
    return std::move(about(container.app_id, limit).u16(container.cont_id));
}

byte_writer cmd_builder::about(key_address key, size_t limit)
{
    return std::move(about(key.container, limit).u16(key.key_id));
}

byte_writer cmd_builder::key_and_data(byte_view public_key, byte_view data)
{
    return std::move(byte_writer(large_area).bytes(public_key).u32(data.size()).bytes(data));
}

byte_writer cmd_builder::file_range(u16 app_id, u16 offset, size_t length, std::string_view name, size_t limit)
{
    return std::move(about(app_id, limit).u16(offset).u16(length).u16(name.size()).text(name));
}

byte_writer cmd_builder::operation_start(key_address key, const cipher_parameters& parameters)
{
    const byte_view iv = parameters.iv;
    return std::move(about(key).u16(iv.size()).bytes(iv).u32(parameters.padding).u32(parameters.feedback_bits));
}

} // namespace zrskf
