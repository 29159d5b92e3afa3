// The import of an RSA key pair, in plain or in one of three wrapped forms.

#include "api_crypto/rsa_import.h"

#include "api_crypto/cipher_stream.h"
#include "api_crypto/token_records.h"
#include "command/cipher_commands.h"
#include "command/rsa_commands.h"
#include "command/session_key_commands.h"
#include "crypto/der_key.h"
#include "foundation/settings.h"

using namespace zrskf;

namespace {

// Output room for the functions of the API, wiped afterwards.
template <size_t Capacity>
struct secret_output {
    secure_array<Capacity> bytes;
    ULONG size = Capacity;

    byte_view view() const { return first_at_most(bytes, size); }
};

using session_key_value = secret_output<256>;
using der_key = secret_output<2048>;

struct handle_closer {
    void operator()(HANDLE handle) const { SKF_CloseHandle(handle); }
};

// The headers alone: with the token and its PIN, the wrapped session key gives out the private key.
void trace()
{
    zr_logger::log("pbWrappedKey:");
    zr_logger::log("pbEncryptedData:");
}

ULONG unwrap_session_key(HCONTAINER container, const wrapped_key_pair& input, session_key_value& key)
{
    if (!input.is_complete()) return refuse_arguments(find_container, container);
    return SKF_RSADecrypt(container, signing_key, input.wrapped_key, input.wrapped_key_size, key.bytes.data(),
                          &key.size);
}

// Decrypts the DER key with the first of the parameter sets that works, and imports it in plain.
ULONG decrypt_and_import(HCONTAINER container, const session_key_value& key, const wrapped_key_pair& input,
                         std::initializer_list<BLOCKCIPHERPARAM> attempts)
{
    HANDLE handle = nullptr;
    if (const ULONG error = SKF_SetSessionKey(container, key.bytes.data(), input.algorithm, &handle)) return error;
    const std::unique_ptr<void, handle_closer> session_key(handle);

    ULONG result = SAR_FAIL;
    for (const BLOCKCIPHERPARAM& parameters : attempts) {
        if (const ULONG error = SKF_DecryptInit(handle, parameters)) return error;

        der_key der;
        result = SKF_Decrypt(handle, input.encrypted_pair, input.encrypted_pair_size, der.bytes.data(), &der.size);
        if (result != SAR_OK) continue;

        wiped<RSAPRIVATEKEYBLOB> blob;
        if (!der_rsa_private_key_to_blob(der.view(), blob)) return SAR_INDATAERR;
        return SKF_ImportExtRSAKeyPair(container, exchange_key, &blob);
    }
    return result;
}

// Its session key is a two-key 3DES key, which the token takes as three keys.
ULONG import_bjca(HCONTAINER container, wrapped_key_pair input)
{
    constexpr size_t des_key_size = 8;

    session_key_value key;
    if (const ULONG error = unwrap_session_key(container, input, key)) return error;
    copy_bytes(byte_view(key.bytes).first(des_key_size), byte_span(key.bytes).subspan(key.size));

    BLOCKCIPHERPARAM parameters{{}, settings::bjca_iv.size(), gm_sc_key::pkcs7_padding, 0};
    copy_bytes(settings::bjca_iv, parameters.IV);
    input.algorithm = token_3des168_cbc;
    return decrypt_and_import(container, key, input, {parameters});
}

// The standard's form, which the token unwraps itself.
ULONG SKF_ImportRSAKeyPairRAW(HCONTAINER container, const wrapped_key_pair& input)
{
    api_call call("SKF_ImportRSAKeyPairRAW", ", ulSymAlgId=%08x", input.algorithm);
    trace();
    return call.on(find_container(container), [&](const cont_ref& at) -> ULONG {
        if (!at.app.is_verified()) return call.leave_silently(SAR_EX_NOT_LOGGED_IN);
        if (!input.is_complete()) return SAR_INVALIDPARAMERR;
        return error_of(app_import_rsa_key_pair(
            at.transport(), at.container(), skf_sym_alg_to_internal(input.algorithm),
            {input.wrapped_key, input.wrapped_key_size}, {input.encrypted_pair, input.encrypted_pair_size}));
    });
}

// The standard's form is known by its size: a blob with at least one byte of padding.
bool has_standard_size(const wrapped_key_pair& input)
{
    return input.encrypted_pair_size == round_up(sizeof(RSAPRIVATEKEYBLOB) + 1, skf_alg_key_length(input.algorithm));
}

ULONG decrypt_by_commands(const key_ref& at, byte_view encrypted, answer_buffer& plain)
{
    if (encrypted.size() % at.key.block_size() != 0) return SAR_INDATALENERR;
    if (const ULONG error = error_of(app_decrypt_init(at.transport(), at.address(), {{}, gm_sc_key::pkcs7_padding})))
        return error;

    begin_operation(at, gm_sc_key::pkcs7_padding);
    gm_sc_block_buffer& pending = at.key.block_buffer();
    pending.append(encrypted);
    while (const size_t size = at.key.next_decrypt_chunk()) {
        const exec_result step = app_decrypt_update(at.transport(), at.address(), pending.data().first(size), plain);
        if (const ULONG error = error_of(step)) return error;
        pending.consume(size);
    }
    return error_of(app_decrypt_final(at.transport(), at.address(), pending.data(), plain));
}

ULONG unwrap_by_commands(const cont_ref& at, const wrapped_key_pair& input, answer_buffer& der)
{
    answer_buffer value(sizeof session_key_value::bytes);
    const exec_result unwrapped = app_rsa_decrypt(at.transport(), at.container(), signing_key,
                                                  {input.wrapped_key, input.wrapped_key_size}, value);
    if (const ULONG error = error_of(unwrapped)) return error;

    const u32 code = skf_sym_alg_to_internal(input.algorithm);
    u32 key_id = 0;
    const exec_result loaded = app_set_session_key_2(at.transport(), at.container(), code,
                                                     first_at_most(value.view(), skf_alg_key_length(code)), key_id);
    if (const ULONG error = error_of(loaded)) return error;

    gm_sc_key key(key_id, code);
    const ULONG result = guarded([&] {
        return decrypt_by_commands({at, key}, {input.encrypted_pair, input.encrypted_pair_size}, der);
    });
    // The key goes on every path. A failed decryption is the failure to report; after a good one, a key that
    // stays on the token is.
    const exec_result destroyed = app_destroy_session_key(at.transport(), {at.container(), key_id});
    return result != SAR_OK ? result : error_of(destroyed);
}

} // namespace

ULONG DEVAPI SKF_ImportRSAKeyPair(HCONTAINER hContainer, ULONG ulSymAlgId, const BYTE* pbWrappedKey,
                                  ULONG ulWrappedKeyLen, const BYTE* pbEncryptedData, ULONG ulEncryptedDataLen)
{
    const wrapped_key_pair input{ulSymAlgId, pbWrappedKey, ulWrappedKeyLen, pbEncryptedData, ulEncryptedDataLen};

    if (ulSymAlgId == 0 && !pbWrappedKey && ulWrappedKeyLen == 0) {
        zr_logger::log("TW Mode : %x", ulSymAlgId);
        if (pbEncryptedData && ulEncryptedDataLen < sizeof(RSAPRIVATEKEYBLOB))
            return refuse_arguments(find_container, hContainer, SAR_INDATALENERR);
        return SKF_ImportExtRSAKeyPair(hContainer, exchange_key,
                                       reinterpret_cast<const RSAPRIVATEKEYBLOB*>(pbEncryptedData));
    }
    if (ulSymAlgId == SGD_3DES112_CBC || ulSymAlgId == SGD_3DES168_CBC) {
        zr_logger::log("BJCA Mode : %x", ulSymAlgId);
        return guarded([&] { return import_bjca(hContainer, input); });
    }
    if (has_standard_size(input)) {
        zr_logger::log("GM Standard Mode : %x", ulSymAlgId);
        return SKF_ImportRSAKeyPairRAW(hContainer, input);
    }
    zr_logger::log("DER Mode : %x", ulSymAlgId);
    return SKF_ImportRSAKeyPairDER(hContainer, ulSymAlgId, pbWrappedKey, ulWrappedKeyLen, pbEncryptedData,
                                   ulEncryptedDataLen);
}

ULONG DEVAPI SKF_ImportRSAKeyPairDER(HCONTAINER hContainer, ULONG ulSymAlgId, const BYTE* pbWrappedKey,
                                     ULONG ulWrappedKeyLen, const BYTE* pbEncryptedData, ULONG ulEncryptedDataLen)
{
    constexpr BLOCKCIPHERPARAM padded{{}, 0, gm_sc_key::pkcs7_padding, 0};
    constexpr BLOCKCIPHERPARAM unpadded{};
    const wrapped_key_pair input{ulSymAlgId, pbWrappedKey, ulWrappedKeyLen, pbEncryptedData, ulEncryptedDataLen};

    api_call call(frame::unlocked, "SKF_ImportRSAKeyPairDER", ", ulSymAlgId=%08x", ulSymAlgId);
    trace();
    return call.run([&]() -> ULONG {
        session_key_value key;
        if (const ULONG error = unwrap_session_key(hContainer, input, key)) return error;
        return decrypt_and_import(hContainer, key, input, {padded, unpadded});
    });
}

ULONG DEVAPI SKF_ImportExtRSAKeyPair(HCONTAINER hContainer, BYTE bSignFlag, const RSAPRIVATEKEYBLOB* pBlob)
{
    api_call call("SKF_ImportExtRSAKeyPair", ", bSignFlag=%ld", bSignFlag);
    return call.on(find_container(hContainer), [&](const cont_ref& at) -> ULONG {
        if (!at.app.is_verified()) return call.leave_silently(SAR_USER_NOT_LOGGED_IN);
        if (!pBlob || pBlob->BitLen > max_rsa_bits) return SAR_INVALIDPARAMERR;
        return error_of(app_import_ext_rsa_key_pair(at.transport(), at.container(), bSignFlag, record_bytes(*pBlob)));
    });
}

ULONG zrskf::import_rsa_key_pair_der_locked(HCONTAINER container, const wrapped_key_pair& input)
{
    api_call call("SKF_ImportRSAKeyPairDER", ", ulSymAlgId=%08x", input.algorithm);
    return call.on(find_container(container), [&](const cont_ref& at) -> ULONG {
        if (!at.app.is_verified()) return SAR_EX_NOT_LOGGED_IN;
        if (!input.is_complete()) return SAR_INVALIDPARAMERR;

        answer_buffer der(sizeof der_key::bytes);
        if (const ULONG error = unwrap_by_commands(at, input, der)) return error;

        wiped<RSAPRIVATEKEYBLOB> blob;
        if (!der_rsa_private_key_to_blob(der.view(), blob)) return SAR_INDATAERR;
        return error_of(app_import_ext_rsa_key_pair(at.transport(), at.container(), exchange_key,
                                                    record_bytes<RSAPRIVATEKEYBLOB>(blob)));
    });
}
