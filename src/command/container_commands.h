#pragma once

// The executors for containers and what they hold.

#include "command/answer_buffer.h"
#include "command/status_words.h"
#include "command/token_ids.h"
#include "device/device_base.h"

namespace zrskf {

struct container_info {
    u8 type = 0;
    u32 signing_key_bits = 0;
    u32 exchange_key_bits = 0;
    u8 has_signing_certificate = 0;
    u8 has_exchange_certificate = 0;
};

exec_result app_create_container(device_handle dev, u16 app_id, std::string_view name, u16& cont_id);
exec_result app_open_container(device_handle dev, u16 app_id, std::string_view name, u16& cont_id);
exec_result app_close_container(device_handle dev, cont_address container);
exec_result app_delete_container(device_handle dev, u16 app_id, std::string_view name);
exec_result app_get_container_info(device_handle dev, u16 app_id, std::string_view name, container_info& info);
exec_result app_get_container_name(device_handle dev, cont_address container, answer_buffer& name);

// The next part of the list. More follows while the last status word is sw::more_data.
exec_result app_enum_containers(device_handle dev, u16 app_id, answer_buffer& names);

// The next part of the certificate, likewise. The first answer opens with a header, which is dropped.
exec_result app_export_certificate(device_handle dev, bool first_part, cont_address container, u8 kind,
                                   answer_buffer& certificate);
exec_result app_import_certificate(device_handle dev, cont_address container, u8 kind, byte_view certificate);
exec_result app_delete_certificate(device_handle dev, cont_address container, u8 selector);

exec_result app_export_public_key(device_handle dev, cont_address container, u8 selector, answer_buffer& key);
exec_result app_delete_key_pair(device_handle dev, cont_address container, u8 selector);

// The reader asks for as much as the buffer has room for.
exec_result app_get_container_ext_info(device_handle dev, cont_address container, u16 selector, answer_buffer& out);
exec_result app_set_container_ext_info(device_handle dev, cont_address container, u16 selector, byte_view data);

} // namespace zrskf
