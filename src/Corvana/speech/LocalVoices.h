#pragma once

// LocalVoices: espeak-ng's voices as the Text-to-Speech service's Voice
// messages. Every espeak-ng voice is offered in three male and three female
// variants of espeak-ng's own ("!v/m1" ... "!v/f3"), named
// "<language tag>-Local-<variant>": "fr-FR-Local-F1" is French (France) in
// espeak-ng's variant f1.
//
// The language tag is the voice's first language in BCP-47 case ("fr-fr"
// reads "fr-FR", "cmn-latn-pinyin" reads "cmn-Latn-pinyin"). A bare language
// gets a region: the one of another language the voice names ("pt" with
// "pt-pt" reads "pt-PT"), else the region where the language is most used
// ("de" reads "de-DE"), else none (Esperanto stays "eo"). When two voices
// come to the same tag, the first one listed is kept.

#include "speech/Voice.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class LocalVoices {
public:
    // A voice as espeak-ng describes it.
    struct EspeakVoice {
        QString identifier;    // "roa/fr"
        QStringList languages; // in espeak-ng's order of preference: "fr-fr", "fr"
    };

    LocalVoices(const QList<EspeakVoice>& espeakVoices, int sampleRate);

    // The voices whose language has the primary language of languageCode (in
    // any case; a voice also counts for each further language espeak-ng names
    // for it, so "zh" lists the Mandarin and Cantonese voices), by language
    // tag; all of them for an empty code. A bare language ("fr", as detection
    // gives it) lists only the voices of the tag it is mostly spoken as
    // ("fr-FR") when there are such voices. Within a tag the variants come
    // from the third to the first, female before male.
    ListVoicesResponse voices(const QString& languageCode) const;

    // The espeak-ng voice ("roa/fr+f1") of a local voice's name; none when
    // the name is not one of these voices.
    std::optional<QByteArray> espeakVoiceNamed(const QString& name) const;
    // The espeak-ng voice of identifier in the first variant of the gender:
    // female for FEMALE, male otherwise.
    static QByteArray espeakVoice(const QString& identifier, texttospeech::SsmlVoiceGender gender);
    bool contains(const QString& identifier) const;

    // The language tag of an espeak-ng voice (see above).
    static QString languageTag(const EspeakVoice& voice);

private:
    struct Entry {
        QString tag;
        QString identifier;
        QStringList primaryLanguages;
    };

    QList<Entry> m_entries;
    QHash<QString, QString> m_identifierOfTag;
    int m_sampleRate;
};
