// A name look-up that hangs, as with name servers that never answer: this file defines the
// test program's getaddrinfo, in front of the C library's. Names that end in kSuffix are held
// (the calling thread blocks) until Release() or until the time given to Arm() has passed,
// and are then not found; every other name goes to the C library.
#pragma once

namespace testsupport::HangingResolver {

inline constexpr const char *kSuffix = ".hang.invalid";

// From now on such names are held for up to holdMs.
void Arm(int holdMs);
// Look-ups held at this moment.
int Waiting();
// Lets every held look-up go; later ones fail at once until the next Arm().
void Release();

// Arms for one scope and releases at its end.
class Scope {
public:
    explicit Scope(int holdMs) { Arm(holdMs); }
    ~Scope() { Release(); }
    Scope(const Scope &) = delete;
    Scope &operator=(const Scope &) = delete;
};

} // namespace testsupport::HangingResolver
