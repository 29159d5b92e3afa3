#pragma once

// The words in which exports.cpp describes arguments.

#include "tests/hostile/exports.h"
#include "tests/hostile/samples.h"
#include "tests/sim/fields.h"

#include <zrskf/pelko.h>
#include <zrskf/zrf.h>

namespace hostile::parameters {

using ranges = std::vector<byte_range>;
using sim::hex;
using sim::chip::join;
using sim::chip::le32;

inline parameter with(bool parameter::*property, parameter changed)
{
    changed.*property = true;
    return changed;
}

inline parameter optional(const parameter& plain)
{
    return with(&parameter::is_optional, plain);
}
inline parameter closed(const parameter& plain)
{
    return with(&parameter::is_closed, plain);
}
inline parameter plus_input(const parameter& plain)
{
    return with(&parameter::grows_with_input, plain);
}

// ---- Handles ----

inline const parameter dev{role::handle, object::dev}, new_dev{role::new_handle, object::dev};
inline const parameter product{role::handle, object::product_dev};
inline const parameter new_product{role::new_handle, object::product_dev};
inline const parameter app{role::handle, object::app}, new_app{role::new_handle, object::app};
inline const parameter rsa_cont{role::handle, object::rsa_cont}, sm2_cont{role::handle, object::sm2_cont};
inline const parameter new_cont{role::new_handle, object::other};
inline const parameter key{role::handle, object::key}, new_key{role::new_handle, object::key};
inline const parameter mac{role::handle, object::mac}, new_mac{role::new_handle, object::mac};
inline const parameter hash{role::handle, object::hash}, new_hash{role::new_handle, object::hash};
inline const parameter agreement{role::handle, object::agreement};
inline const parameter new_agreement{role::new_handle, object::agreement};
inline const parameter device_path{role::device_path}, system_handle{role::system_handle};

// ---- Numbers ----

inline parameter one_of(std::vector<ULONG> numbers)
{
    return {.kind = role::number, .numbers = numbers};
}

inline const parameter len{role::length}, len_of_next{role::length_of_next}, room{role::room};
inline const parameter flag = one_of({1, 0, 2});
inline const parameter value = one_of({0, 1, 0xFF});
inline const parameter tries = one_of({10, 0, 16, 17});
inline const parameter rights = one_of({SECURE_ANYONE_ACCOUNT, SECURE_USER_ACCOUNT, SECURE_ADM_ACCOUNT, 0, 2});
inline const parameter offset = one_of({0, 1, 1199, 0xFFFF, 0x10000});
inline const parameter file_size = one_of({1200, 0, 1, 1024, 0xFFFF, 0x10000});
inline const parameter pin_type = one_of({USER_TYPE, ADMIN_TYPE, 2});
inline const parameter finger = one_of({enrolled_finger, 2, 0xFF});
inline const parameter bits = one_of({1024, 2048, 4096, 0});
inline const parameter seconds = one_of({1, 0});
inline const parameter cert_no = one_of({PELKO_CERT_SIGNING, PELKO_CERT_EXCHANGE, 3});
inline const parameter product_hash = one_of({PELKO_HASH_SHA256, PELKO_HASH_SHA1, PELKO_HASH_SM3});
inline const parameter hash_alg = one_of({SGD_SHA256, SGD_SM3, SGD_SHA1, 0x81});
inline const parameter cipher_alg =
    one_of({SGD_SM4_ECB, SGD_SM4_CBC, SGD_SM4_CFB, SGD_SM4_OFB, SGD_SM4_MAC, SGD_SM1_ECB, SGD_DES_CBC, SGD_3DES112_CBC,
            SGD_3DES168_CBC, SGD_AES192_ECB, SGD_AES256_CBC, 0});

// ---- Inputs ----

inline parameter data(std::vector<bytes> contents)
{
    return {.kind = role::input, .contents = contents};
}

inline parameter text(std::initializer_list<std::string_view> choices)
{
    parameter made{role::text};
    std::ranges::transform(choices, std::back_inserter(made.contents), sim::chip::to_bytes);
    return made;
}

inline parameter record(std::vector<bytes> contents)
{
    const auto size = [fixed = contents[0].size()](const bytes&) { return fixed; };
    return {.kind = role::input, .contents = contents, .required_size = size};
}

// A record of `fixed` bytes and as many more as its field at `position` says. No host has memory for a
// length that is absurd, so the library must refuse that one unread.
inline parameter counted_record(const bytes& content, size_t position, size_t fixed)
{
    const auto size = [=](const bytes& changed) {
        const size_t more = sim::fields::little_endian(changed, position, 4);
        return fixed + (more <= 0x10000 ? std::max<size_t>(more, 1) : 1);
    };
    return {.kind = role::input, .contents = {content}, .required_size = size};
}

inline bytes cipher_setting(ULONG iv_size, ULONG padding)
{
    return join(bytes(MAX_IV_LEN), le32(iv_size), le32(padding), le32(0));
}

inline const sample_set& sample = samples();

inline const parameter dev_name = text({token_name, "OTHER"});
inline const parameter app_name = text({product_name, "NEW"});
inline const parameter cont_name = text({rsa_container_name, product_name, "NEW"});
inline const parameter file_name = text({stored_file_name, "NEW"});
inline const parameter new_name = text({"NEW", product_name});
inline const parameter pin = text({any_pin, "wrong", ""});
inline const parameter pin_bytes = data(pin.contents);
inline const parameter message = data({sample.message, sample.digest, {}, {0x01}});
inline const parameter digest = data({sample.digest, sample.message, {}});
inline const parameter block = data({sample.session_key, sample.digest});
inline const parameter fixed_block = record({sample.session_key});
inline const parameter key_value{.kind = role::key_value, .contents = {sample.session_key}};
inline const parameter finger_ids{.kind = role::input, .contents = {le32(enrolled_finger)}, .unit = 4};
inline const parameter cipher_param =
    record({cipher_setting(16, 0), cipher_setting(16, 1), cipher_setting(8, 1), cipher_setting(0, 0)});
inline const parameter certificate{
    .kind = role::input, .contents = {sample.certificate}, .required_size = [](const bytes& der) {
        return 4 + sim::fields::big_endian_16(der, 2);
    }};

inline const parameter rsa_public = record({sample.rsa_public_blob});
inline const parameter rsa_private = record({sample.rsa_private_blob});
inline const parameter rsa_block = data({sample.rsa_wrapped_key, sample.sm2_wrapped_key, {}});
inline const parameter rsa_signature = data({sample.rsa_signature});
inline const parameter rsa_digest_signature = data({sample.rsa_digest_signature});
inline const parameter rsa_pair = data({sample.encrypted_rsa_der, sample.rsa_private_blob, bytes(1168)});

inline const parameter sm2_public = record({sample.sm2_public_blob});
inline const parameter sm2_private = record({sample.sm2_private_blob});
inline const parameter sm2_signature = record({sample.sm2_signature});
inline const parameter sm2_wrapped_key = data({sample.sm2_wrapped_key, sample.rsa_wrapped_key});
inline const parameter sm2_cipher = counted_record(sample.sm2_wrapped_key, 160, 164);
inline const parameter sm2_envelope = counted_record(sample.sm2_envelope, 368, 372);

// ---- Outputs ----

inline parameter out(ULONG size, decltype(parameter::written) written = {})
{
    return {.kind = role::output, .numbers = {size}, .written = written};
}

inline parameter buffer(ULONG size, decltype(parameter::written) written = {})
{
    return with(&parameter::has_any_size, out(size, written));
}

inline ranges nothing(byte_view)
{
    return {};
}

inline size_t number_at(byte_view blob, size_t position)
{
    return sim::fields::little_endian({blob.begin(), blob.end()}, position, 4);
}

// Numbers are right-aligned, and the bytes in front of them may stay as they were.
inline ranges public_key_fields(byte_view blob)
{
    if (blob.size() == sizeof(ECCPUBLICKEYBLOB)) return {{0, 4}, {36, 32}, {100, 32}};
    const size_t size = std::min<size_t>(number_at(blob, 4) / 8, MAX_RSA_MODULUS_LEN);
    return {{0, 8}, {264 - size, size + 4}};
}

inline ranges cipher_fields(byte_view blob)
{
    return {{32, 32}, {96, 68 + number_at(blob, 160)}};
}

inline const parameter out_byte = out(1), out_number = out(4);
inline const parameter retries = out(4, nothing);
inline const parameter bare_name = out(64, nothing);
inline const parameter filled = buffer(16);
inline const parameter result = optional(buffer(2048)); // NULL asks for the length
inline const parameter public_key_result = optional(buffer(sizeof(RSAPUBLICKEYBLOB), public_key_fields));
inline const parameter out_info = out(sizeof(DEVINFO));
inline const parameter out_attributes = optional(out(sizeof(FILEATTRIBUTE)));
inline const parameter out_rsa_public = out(sizeof(RSAPUBLICKEYBLOB), public_key_fields);
inline const parameter out_rsa_private = out(sizeof(RSAPRIVATEKEYBLOB), public_key_fields);
inline const parameter out_sm2_public = out(sizeof(ECCPUBLICKEYBLOB), public_key_fields);
inline const parameter out_sm2_private = out(sizeof(ECCPRIVATEKEYBLOB), [](byte_view) {
    return ranges{{0, 4}, {36, 32}};
});
inline const parameter out_sm2_signature = out(sizeof(ECCSIGNATUREBLOB), [](byte_view) {
    return ranges{{32, 32}, {96, 32}};
});
inline const parameter out_sm2_wrapped_key = out(sizeof(ECCCIPHERBLOB) + 63, cipher_fields);
inline const parameter unused = optional(out(0));

} // namespace hostile::parameters
