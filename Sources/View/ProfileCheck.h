// The designer's profile as the window takes it from the web service and lets the designer set it: one check for
// the sign-in's profile reply and the profile change's, and the limits of the profile form's fields.
#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

class QLineEdit;

namespace NQVideoEngine {
namespace Fennick {

// The longest nickname and company the profile form takes and the banner shows whole, in UTF-16 units (what a
// QLineEdit counts), and the longest avatar address.
constexpr int kMaxProfileTextLength = 64;
constexpr int kMaxAvatarAddressLength = 2048;

// Whether some character of the text shows: one that is not white space, a format or control character (zero-width
// spaces and joiners, direction marks), a mark with nothing to sit on, a filler that draws nothing or unassigned.
bool HasVisibleCharacter(const QString& text);

// The text cut at a character boundary so that with a trailing "…" it is at most maxLength units long; the text as
// it is when it fits.
QString ShortenedForDisplay(const QString& text, int maxLength);

// A profile object of a reply checked member by member. "user_name" (required when nameRequired) and
// "user_company" are text with a visible character, resp. any text; either one longer than the form takes is
// shortened for display, never refused. "user_avatar" is text of at most kMaxAvatarAddressLength units, "user_sex"
// one of the form's values 0 to 3. Any other fault refuses the profile; why says which, translated.
struct CheckedProfile {
    bool usable = false;
    // The members to put into the model, present only when the reply held them.
    QJsonObject info;
    QString why;
};
CheckedProfile CheckProfile(const QJsonValue& info, bool nameRequired);

// Limits a profile text field to what the check takes without shortening.
void LimitProfileField(QLineEdit* field);

} // namespace Fennick
} // namespace NQVideoEngine
