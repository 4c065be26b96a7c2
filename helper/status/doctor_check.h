#pragma once
// One doctor row's verdict, shared by the checks that report into the doctor: a state the user
// sees as a colour and one line that says why.

#include <string>
#include <string_view>

struct DoctorCheck {
    std::string state;  // "ok", "warning" or "error"
    std::string detail;

    bool operator==(const DoctorCheck&) const = default;
};

// What joins the parts of a detail: space, middle dot, space.
inline constexpr std::string_view kDetailSeparator = " \u00b7 ";
