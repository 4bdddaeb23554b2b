// Widths and decimals the catalogue's table files share: a field that
// holds a user, an account, a voucher number or an amount is as wide in
// every table that has one.
#pragma once

namespace qw::catalogue_widths {

inline constexpr int kUser = 12;
inline constexpr int kAccount = 10;       // four-digit main account and up to six more characters
inline constexpr int kVoucherNo = 9;      // year code, month, day and the day's sequence
inline constexpr int kDept = 2;
inline constexpr int kProject = 8;
inline constexpr int kDescription = 40;   // control description and general remark of a voucher line
inline constexpr int kItemNo = 18;        // product and material numbers: description columns 1 to 18
inline constexpr int kAmountDec = 2;
inline constexpr int kQtyDec = 3;
inline constexpr int kPriceDec = 4;
inline constexpr int kRateDec = 4;        // exchange rates of the currency file and the lines

} // namespace qw::catalogue_widths
