/*
 * Checks a profile received as JSON and copies the accepted members into a fresh object, so
 * nothing unknown passes through. CheckProfile runs the text members through TakeText, which
 * relies on HasVisibleCharacter and ShortenedForDisplay, and then checks the number itself. The
 * first fault ends the check with a translated reason and an empty info; usable turns true only at
 * the very end.
 */
#include "View/ProfileCheck.h"

#include <cmath>

#include <QCoreApplication>
#include <QLineEdit>
#include <QTextBoundaryFinder>
#include <QVector>

namespace NQVideoEngine {
namespace Fennick {

namespace {

QString Tr(const char* text)
{
    return QCoreApplication::translate("Language", text);
}

bool Shows(uint code)
{
    switch (code) {
    // Letters by category that draw nothing: the Hangul fillers and the blank Braille pattern.
    case 0x115F:
    case 0x1160:
    case 0x3164:
    case 0xFFA0:
    case 0x2800:
        return false;
    default:
        break;
    }
    if (QChar::isSpace(code)) {
        return false;
    }
    switch (QChar::category(code)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_NotAssigned:
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return false;
    default:
        return true;
    }
}

// A text member into out.info: refused (why set) when it is absent though required, not text, without a visible
// character though it needs one (blank) or, unless shorten, longer than maxLength; shortened past maxLength.
bool TakeText(const QJsonObject& from, const char* key, int maxLength, bool required, bool visible, bool shorten,
    const char* notText, const char* blank, CheckedProfile& out)
{
    // A missing key gives Undefined, which is allowed for optional members. A JSON null is a
    // present value that is not a string, so it is refused even there.
    const QJsonValue value = from.value(QLatin1String(key));
    if (value.isUndefined()) {
        if (required) {
            out.why = Tr(blank);
            return false;
        }
        return true;
    }
    if (!value.isString()) {
        out.why = Tr(notText);
        return false;
    }
    QString text = value.toString();
    // Also applies to an optional name: it may be absent, but if sent it may not be blank.
    if (visible && !HasVisibleCharacter(text)) {
        out.why = Tr(blank);
        return false;
    }
    if (text.size() > maxLength) {
        if (!shorten) {
            out.why = Tr(notText);
            return false;
        }
        text = ShortenedForDisplay(text, maxLength);
    }
    out.info.insert(QLatin1String(key), text);
    return true;
}

} // namespace

bool HasVisibleCharacter(const QString& text)
{
    // Whole code points are needed: tested unit by unit, an emoji would be two surrogates, which
    // Shows rejects. Empty text gives false.
    const QVector<uint> codes = text.toUcs4();
    for (uint code : codes) {
        if (Shows(code)) {
            return true;
        }
    }
    return false;
}

QString ShortenedForDisplay(const QString& text, int maxLength)
{
    if (text.size() <= maxLength) {
        return text;
    }
    const QString ellipsis(QChar(0x2026));
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    int cut = 0;
    // Keeps the last boundary that leaves room for the ellipsis. With maxLength 64 the cut is at
    // most 63; if an emoji fills units 62 and 63, the boundaries are 62 and 64, so the cut is 62.
    // If even the first character does not fit, only the ellipsis remains.
    for (int at = graphemes.toNextBoundary(); at != -1 && at <= maxLength - ellipsis.size();
         at = graphemes.toNextBoundary()) {
        cut = at;
    }
    QString kept = text.left(cut);
    // Avoids a gap before the ellipsis: "Anna Maria" at maxLength 6 is cut to "Anna ", then
    // becomes "Anna…".
    while (!kept.isEmpty() && kept.back().isSpace()) {
        kept.chop(1);
    }
    return kept + ellipsis;
}

CheckedProfile CheckProfile(const QJsonValue& info, bool nameRequired)
{
    CheckedProfile out;
    if (!info.isObject()) {
        out.why = Tr(QT_TR_NOOP("The web service sent no profile."));
        return out;
    }
    const QJsonObject profile = info.toObject();
    // The chain stops at the first refusal, so why names that fault. Company and avatar can pass
    // nullptr for the blank message, because it is read only when a member is required or must be
    // visible.
    if (!TakeText(profile, "user_name", kMaxProfileTextLength, nameRequired, true, true,
            QT_TR_NOOP("The profile's name is not text."),
            QT_TR_NOOP("The profile has no name with a visible character."), out)
        || !TakeText(profile, "user_company", kMaxProfileTextLength, false, false, true,
            QT_TR_NOOP("The profile's company is not text."), nullptr, out)
        || !TakeText(profile, "user_avatar", kMaxAvatarAddressLength, false, false, false,
            QT_TR_NOOP("The profile's avatar address is not text of at most 2048 characters."), nullptr, out)) {
        out.info = QJsonObject();
        return out;
    }
    const QJsonValue sex = profile.value(QLatin1String("user_sex"));
    if (!sex.isUndefined()) {
        const double value = sex.toDouble(-1);
        // Refuses the string "2" by type, 4 by range and 2.5 by the floor comparison, so the later
        // cast to int loses nothing.
        if (!sex.isDouble() || value < 0 || value > 3 || value != std::floor(value)) {
            out.why = Tr(QT_TR_NOOP("The profile's sex is not one of the form's values."));
            out.info = QJsonObject();
            return out;
        }
        out.info.insert(QLatin1String("user_sex"), static_cast<int>(value));
    }
    out.usable = true;
    return out;
}

void LimitProfileField(QLineEdit* field)
{
    // Qt also truncates text already in the field if it is longer than this.
    field->setMaxLength(kMaxProfileTextLength);
}

} // namespace Fennick
} // namespace NQVideoEngine
