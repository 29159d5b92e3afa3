#include "tests/hostile/furnished_token.h"

#include "tests/hostile/samples.h"
#include "tests/sim/hex.h"

#include <algorithm>

namespace hostile {
namespace {

using namespace sim::chip;

constexpr int finger_print = 7;
const bytes accepted{0x90, 0x00};

bool is_accepted(const bytes& answer)
{
    return answer.size() >= 2 && slice(answer, answer.size() - 2, 2) == accepted;
}

// The data of the answer to a command that the working token has refused, if it is let through.
std::optional<bytes> obliging_answer(const bytes& command)
{
    const auto is = [&](std::initializer_list<std::string_view> patterns) {
        return std::ranges::any_of(patterns, [&](auto pattern) { return sim::matches(command, pattern); });
    };

    // Device authentication, and the PIN commands whose block the host has prepared.
    if (is({"80 10 ...", "80 18 01 ...", "84 16 01 ...", "84 1A 01 00 ...", "84 1A 00 01 ..."})) return bytes();

    // The steps of key agreement.
    const bytes key_id = be32(1);
    if (is({"80 82 ...", "80 84 ..."})) return join(be32(sm2_bits), samples().sm2.point, key_id);
    return is({"80 86 ..."}) ? std::optional(key_id) : std::nullopt;
}

container& add_container(state& token, application& owner, const char* name, const key_pair& pair)
{
    container& added = token.add_container(owner, name);
    added.keys = {pair, pair};
    added.certificates = {samples().certificate, samples().certificate};
    return added;
}

} // namespace

furnished_token::furnished_token(const sim::token_options& chosen) : smart_token(chosen)
{
    application& app = state().add_application(product_name, any_pin, any_pin);
    app.files.push_back({stored_file_name, samples().message});
    add_container(state(), app, rsa_container_name, samples().rsa);
    const u16 bound = add_container(state(), app, product_name, samples().sm2).id;
    for (account& holder : app.accounts) {
        holder.fingers[enrolled_finger] = {.print = finger_print, .container_id = bound, .flag = signing};
        holder.logged_in = true;
    }
    state().options.fingerprint_reader = true;
    state().sensor.presses_to_enrol = 1;
    state().ram.device_authenticated = true;
}

bytes furnished_token::answer(const bytes& command)
{
    state().sensor.presses = {finger_print};
    bytes said = smart_token::answer(command);
    if (const auto data = is_accepted(said) ? std::nullopt : obliging_answer(command)) said = join(*data, accepted);
    if (meddle) meddle(command, said);
    return said;
}

std::optional<bytes> furnished_token::high_speed_transfer(std::uint32_t algorithm, bool encrypt, const bytes& data)
{
    const std::optional<bytes> result = smart_token::high_speed_transfer(algorithm, encrypt, data);
    bytes said = result ? join(*result, accepted) : bytes();
    if (meddle) meddle({}, said);
    return is_accepted(said) ? std::optional(slice(said, 0, said.size() - 2)) : std::nullopt;
}

} // namespace hostile
