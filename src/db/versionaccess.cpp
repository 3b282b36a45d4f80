/*
 * Decides whether an Access file may be imported, by comparing the version it declares with the
 * columns its tables really have. verifiee drives the check: it reads the declared version, has
 * connue look it up in the upgrade chain, then has structure sort the differing columns into three
 * lists. A difference ends in refuser, which throws; otherwise the declared version is returned.
 * The expected columns come from Schema and the known versions from MajDb, so a new step or column
 * there changes the outcome here.
 */
#include "versionaccess.h"

#include "common/logeraerror.h"
#include "etapesmaj.h"
#include "majdb.h"
#include "schemadef.h"

#include <QDir>
#include <cmath>

namespace VersionAccess {

namespace {

// What the tables of a file show, set against the version it says.
struct Structure {
    double version = Schema::VersionInitiale; // the latest version whose columns are there
    QStringList plusRecentes; // columns (Table.Colonne) of versions after the one said
    QStringList manquantes;   // columns of the version said that are missing
    QStringList retirees;     // columns that the version said no longer has
};

// The version from which the chain adds, when a base lacks them, columns
// that some bases of earlier versions never got.
double ajoutSiAbsentes() {
    // The first step marked ColonnesManquantes decides; its threshold is the version that step
    // leads to.
    for (const MajDb::Etape& e : MajDb::etapes()) {
        if (e.particularite == MajDb::Particularite::ColonnesManquantes)
            return e.seuil;
    }
    return Schema::Initiale;
}

// The absence of a column is excused when three things hold: the declared version is older than
// that step, the column dates from that step or before, and it is one of the two named here.
// Another column that the chain learns to add must be named here too, or files without it are
// refused.
bool ajouteeParLaChaine(const Schema::ColonneDef& c, double version) {
    return !Schema::versionAtteinte(version, ajoutSiAbsentes()) &&
           Schema::versionAtteinte(ajoutSiAbsentes(), c.depuis) &&
           (c.nom == QLatin1String("Rattachement") || c.nom == QLatin1String("Date_derogation"));
}

// Compares the file with the schema, table by table. `version` depends on the file alone, while
// the three lists depend on `dite`.
Structure structure(LectureAccess& lecture, double dite) {
    Structure s;
    for (const Schema::TableDef& t : Schema::tables()) {
        // A table that is absent is skipped, so it adds nothing to `manquantes`.
        if (!lecture.contientTable(t.nom))
            continue;
        s.version = std::max(s.version, t.depuis);
        QStringList noms;
        for (const LectureAccess::Colonne& c : lecture.colonnes(t.nom))
            noms << c.nom;
        for (const Schema::ColonneDef& c : t.colonnes) {
            const QString nom = t.nom + QLatin1Char('.') + c.nom;
            // Case is ignored, so a column renamed only in case still counts as present.
            if (noms.contains(c.nom, Qt::CaseInsensitive)) {
                s.version = std::max(s.version, c.depuis);
                // If a column dates from version 2.1, say, a file declaring 2.0 that has it goes
                // to plusRecentes. One that has a column already dropped at its declared version
                // goes to retirees.
                if (!Schema::versionAtteinte(dite, c.depuis))
                    s.plusRecentes << nom;
                else if (!c.presente(dite))
                    s.retirees << nom;
            } else if (c.presente(dite) && Schema::versionAtteinte(dite, t.depuis) &&
                       !ajouteeParLaChaine(c, dite)) {
                s.manquantes << nom;
            }
        }
    }
    return s;
}

// A few names of a list, enough to find them.
QString quelques(const QStringList& noms) {
    // Seven names give the first five, then "… (7 en tout)"; five or fewer are listed whole.
    constexpr int Montres = 5;
    QString texte = noms.mid(0, Montres).join(QStringLiteral(", "));
    if (noms.size() > Montres)
        texte += QStringLiteral("… (%1 en tout)").arg(noms.size());
    return texte;
}

QString nombreLisible(double version) {
    return std::isnan(version) ? QStringLiteral("non numérique") : QString::number(version);
}

// The message promises that nothing was imported, so this check has to come before the import
// writes anything.
[[noreturn]] void refuser(const QString& texte) {
    throw LogeraError(NumeroErreur::Generique,
                      texte + QStringLiteral(" Rien n'a été importé : corrigez la version dans le "
                                             "fichier avec Access ou importez-en une autre "
                                             "copie."));
}

} // namespace

// Versions are doubles, hence memeVersion rather than ==.
bool connue(double version) {
    if (Schema::memeVersion(version, Schema::VersionInitiale))
        return true;
    for (const MajDb::Etape& e : MajDb::etapes()) {
        if (Schema::memeVersion(version, e.seuil))
            return true;
    }
    return false;
}

double verifiee(LectureAccess& lecture) {
    const double dite = lecture.version();
    const QString fichier = QDir::toNativeSeparators(lecture.fichier());
    if (!connue(dite)) {
        // An unknown version is no reference to compare with, so the initial one stands in; only
        // s.version is used, which does not depend on it.
        const Structure s = structure(lecture, Schema::VersionInitiale);
        refuser(QStringLiteral("Le fichier « %1 » indique dans sa table Systeme une version "
                               "inconnue de la base (%2) ; ses tables sont celles de la version "
                               "%3.")
                    .arg(fichier, nombreLisible(dite), MajDb::libelle(s.version)));
    }
    const Structure s = structure(lecture, dite);
    // Newer columns are reported first, and alone, even when others are missing.
    if (!s.plusRecentes.isEmpty())
        refuser(QStringLiteral("Le fichier « %1 » indique dans sa table Systeme la version %2 de "
                               "la base, mais ses tables sont celles de la version %3 : elles ont "
                               "des colonnes que la version %2 n'avait pas (%4).")
                    .arg(fichier, MajDb::libelle(dite), MajDb::libelle(s.version),
                         quelques(s.plusRecentes)));
    if (!s.manquantes.isEmpty() || !s.retirees.isEmpty()) {
        // When columns are both missing and left over, the message names the missing ones.
        const QString ecarts = !s.manquantes.isEmpty()
                                   ? QStringLiteral("il leur manque des colonnes de cette version "
                                                    "(%1)")
                                         .arg(quelques(s.manquantes))
                                   : QStringLiteral("elles ont encore des colonnes que cette "
                                                    "version n'a plus (%1)")
                                         .arg(quelques(s.retirees));
        refuser(QStringLiteral("Le fichier « %1 » indique dans sa table Systeme la version %2 de "
                               "la base, mais ses tables sont celles d'une version antérieure, "
                               "la version %3 : %4.")
                    .arg(fichier, MajDb::libelle(dite), MajDb::libelle(s.version), ecarts));
    }
    return dite;
}

} // namespace VersionAccess
