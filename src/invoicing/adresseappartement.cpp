#include "adresseappartement.h"

#include "benefits/calculavantages.h"
#include "common/logeraerror.h"
#include "db/sql.h"

#include <QSqlQuery>
#include <optional>

namespace Facturation {

namespace {

constexpr int ErreurAucunEnregistrement = 3021;

bool rempli(const QVariant& v) {
    return !v.toString().trimmed().isEmpty();
}

AdresseAppartement lire(const QSqlRecord& ligne, const char* adresse, const char* complement,
                        const char* codePostal, const char* ville) {
    return {ligne.value(QString::fromUtf8(adresse)), ligne.value(QString::fromUtf8(complement)),
            ligne.value(QString::fromUtf8(codePostal)), ligne.value(QString::fromUtf8(ville))};
}

// The person's own dwelling address, when its first line is filled.
std::optional<AdresseAppartement> adressePersonne(const QSqlRecord& personne) {
    if (!rempli(personne.value(QStringLiteral("Adresse_appartement"))))
        return std::nullopt;
    return lire(personne, "Adresse_appartement", "Adresse_appartement_complement",
                "Adresse_appartement_cp", "Adresse_appartement_ville");
}

// The establishment's dwelling address, else its own.
AdresseAppartement adresseDe(const QSqlRecord& etablissement) {
    if (rempli(etablissement.value(QStringLiteral("Adresse appartement"))))
        return lire(etablissement, "Adresse appartement", "Adresse2 appartement",
                    "Code postal appartement", "Ville appartement");
    return lire(etablissement, "Adresse", "Adresse 2", "Code postal", "Ville");
}

// The same, found by the person's establishment; `personne` is who
// lives there, named when no establishment has the code.
AdresseAppartement adresseEtablissement(const QSqlDatabase& db, const QSqlRecord& personne) {
    const QVariant code = personne.value(QStringLiteral("Etablissement"));
    QSqlQuery e = Sql::executer(
        db, QStringLiteral("SELECT * FROM Etablissement WHERE [Code établissement]=?"), {code});
    if (!Sql::suivant(e))
        throw LogeraError(ErreurAucunEnregistrement,
                          QStringLiteral("Aucun établissement ne porte le code « %1 », celui de "
                                         "%2 : l'adresse du logement ne peut pas être trouvée.")
                              .arg(code.toString(), Declarations::personneNommee(personne)));
    return adresseDe(e.record());
}

} // namespace

AdresseAppartement adresseAppartement(const QSqlDatabase& db, const QSqlRecord& personne) {
    if (const std::optional<AdresseAppartement> propre = adressePersonne(personne))
        return *propre;
    return adresseEtablissement(db, personne);
}

AdresseAppartement AdressesAppartement::pour(const QSqlRecord& personne) {
    if (const std::optional<AdresseAppartement> propre = adressePersonne(personne))
        return *propre;
    const QString code = personne.value(QStringLiteral("Etablissement")).toString();
    if (const auto connue = m_etablissements.constFind(code); connue != m_etablissements.cend())
        return *connue;
    // A single invoice reads its establishment alone; a run that meets
    // several reads all the others in one pass.
    if (!m_tousLus && m_etablissements.size() >= LuesUneAUne) {
        QSqlQuery e = Sql::executer(m_db, QStringLiteral("SELECT * FROM Etablissement"));
        while (Sql::suivant(e)) {
            const QSqlRecord etablissement = e.record();
            m_etablissements.insert(
                etablissement.value(QStringLiteral("Code établissement")).toString(),
                adresseDe(etablissement));
        }
        m_tousLus = true;
        if (const auto lue = m_etablissements.constFind(code); lue != m_etablissements.cend())
            return *lue;
    }
    // Not read yet, or a code written otherwise than the establishment's (or
    // none): the engine's own comparison decides, and names the person when
    // none.
    const AdresseAppartement adresse = adresseEtablissement(m_db, personne);
    m_etablissements.insert(code, adresse);
    return adresse;
}

} // namespace Facturation
