// fuhrpark-cli kmpruefung: the fleet audit of the odometer readings, every
// implausible reading of the variable costs by plate and date, with the
// entries it conflicts with and its neighbours.

#include "cli/Befehle.h"
#include "cli/CliGemeinsam.h"

#include "base/Format.h"
#include "costs/Kmpruefung.h"

#include <nlohmann/json.hpp>

namespace {

using json = nlohmann::ordered_json;

// These keys appear in the JSON output, so programs reading it depend on their spelling. The
// switch has no default, which lets a compiler warn when a rule is added without a key.
const char* regelSchluessel(KmRegel r) {
    switch (r) {
    case KmRegel::NiedrigerAlsFrueher:
        return "niedriger_als_frueher";
    case KmRegel::HoeherAlsSpaeter:
        return "hoeher_als_spaeter";
    case KmRegel::UeberTagesgrenze:
        return "ueber_tagesgrenze";
    }
    return "";
}

// A missing reading becomes JSON null, so the key is there in every finding.
json ablesungJson(const std::optional<KmAblesung>& a) {
    if (!a)
        return nullptr;
    return {{"datum", KurzesDatum(a->datum).toStdString()},
            {"km", a->km},
            {"belegnummer", a->beleg.toStdString()}};
}

} // namespace

int befehlKmpruefung(const QStringList& args) {
    Argumente a(args, {}, {QStringLiteral("json")});
    if (!a.ok())
        return falscherAufruf("kmpruefung", a.fehlerText());
    if (!a.positionell().isEmpty())
        return falscherAufruf(
            "kmpruefung", QStringLiteral("Zu viele Angaben: %1").arg(a.positionell().join(' ')));
    auto db = cliVerbinden();
    if (!db)
        return 1;
    if (const auto rc = rechteFehlen(db->privat, "kmpruefung"))
        return *rc;
    const bool alsJson = a.schalter(QStringLiteral("json"));
    // Filled only for JSON, and written in one piece after the audit: if the database fails
    // midway, no half document goes out. The text output is written finding by finding instead.
    json liste = json::array();
    int anzahl = 0;
    try {
        // The same limit serves the audit, the wording of each violation and the "tagesgrenze"
        // field, so it is read once.
        const int grenze = KmTagesgrenzeLesen(db->haupt);
        QString letztesKennzeichen;
        // Called once per implausible reading. The count is raised before the two formats part, so
        // it holds for both.
        KmPruefungFuhrpark(db->haupt, grenze, [&](const KmBefund& b) {
            ++anzahl;
            if (alsJson) {
                json gruende = json::array();
                for (const KmVerstoss& v : b.verstoesse)
                    gruende.push_back(
                        {{"regel", regelSchluessel(v.regel)},
                         {"text", KmVerstossText(v, b.ablesung.km, grenze).toStdString()},
                         {"konflikt", ablesungJson(v.konflikt)}});
                liste.push_back({{"kennzeichen", b.kennzeichen.toStdString()},
                                 {"datum", KurzesDatum(b.ablesung.datum).toStdString()},
                                 {"km", b.ablesung.km},
                                 {"belegnummer", b.ablesung.beleg.toStdString()},
                                 {"gruende", std::move(gruende)},
                                 {"vorher", ablesungJson(b.vorher)},
                                 {"nachher", ablesungJson(b.nachher)}});
                return;
            }
            // The plate is printed as a heading only when it changes. This relies on the findings
            // of one vehicle arriving one after another; a plate that came back later would get a
            // second heading.
            if (b.kennzeichen != letztesKennzeichen)
                aus() << b.kennzeichen << "\n";
            letztesKennzeichen = b.kennzeichen;
            aus() << "  " << KmAblesungText(b.ablesung) << "\n";
            for (const KmVerstoss& v : b.verstoesse)
                aus() << "    " << KmVerstossText(v, b.ablesung.km, grenze) << "\n";
            aus() << "    vorher: "
                  << (b.vorher ? KmAblesungText(*b.vorher) : QStringLiteral("keiner"))
                  << "; nachher: "
                  << (b.nachher ? KmAblesungText(*b.nachher) : QStringLiteral("keiner")) << "\n";
        });
        if (alsJson) {
            const json j = {{"tagesgrenze", grenze}, {"anzahl", anzahl}, {"unplausibel", liste}};
            aus() << QString::fromStdString(j.dump(2)) << "\n";
        } else {
            // Also printed with 0, so an audit without findings still shows that it ran. Findings
            // do not affect the exit code.
            aus() << "Unplausible Km-Stände: " << anzahl << "\n";
        }
    } catch (const fb::Error& e) {
        fehler() << datenbankfehler(e) << "\n";
        return 1;
    }
    aus().flush();
    return 0;
}
