/*
 * Builds the entry boxes of the housing benefit scale and reads and saves their values. Three
 * boxes borrow their definition from the settings of GestionConstantes; the sixteen others are
 * generated from two room categories and eight salary brackets. Reading and writing both reduce
 * the boxes to their parameters and leave the work to Parametres.
 */
#include "declarationfiscale.h"

#include "reference/constantes.h"
#include "reference/enregistrementrecalcul.h"

namespace DeclarationFiscale {

namespace {

// Keeps the parameter of each box and drops the control name, which the database side does not
// need.
QList<Parametres::Parametre> parametres() {
    QList<Parametres::Parametre> liste;
    for (const Champ& c : champs())
        liste << c.parametre;
    return liste;
}

// Copies the setting from GestionConstantes, so its table, nature and limits are defined once, and
// replaces only the caption. The column must exist in that list, as the result is dereferenced.
Champ ancien(const char* controle, const char* colonne, const char* libelle) {
    Parametres::Parametre p =
        *Parametres::trouver(GestionConstantes::parametres(), QString::fromUtf8(colonne));
    p.libelle = QString::fromUtf8(libelle);
    return {QString::fromUtf8(controle), p};
}

} // namespace

// Bracket n is at index n - 1, and the order must follow the Tranche_n columns.
const QStringList& tranches() {
    static const QStringList liste = {
        QStringLiteral("< 0,5 x le plafond de la S.S."),
        QStringLiteral(">= 0,5 et < 0,6 x le plafond de la S.S."),
        QStringLiteral(">= 0,6 et < 0,7 x le plafond de la S.S."),
        QStringLiteral(">= 0,7 et < 0,9 x le plafond de la S.S."),
        QStringLiteral(">= 0,9 et < 1,1 x le plafond de la S.S."),
        QStringLiteral(">= 1,1 et < 1,3 x le plafond de la S.S."),
        QStringLiteral(">= 1,3 et < 1,5 x le plafond de la S.S."),
        QStringLiteral("> 1,5 x le plafond de la S.S."),
    };
    return liste;
}

const QList<Champ>& champs() {
    static const QList<Champ> liste = [] {
        QList<Champ> l = {
            ancien("Ancien_forfait", "Forfait", "Forfait déterminé par l'URSSAF"),
            ancien("Text17", "Forfait_annuel_evaluation", "Forfait annuel d'évaluation"),
            ancien("Text18", "Plafond securite sociale", "Plafond annuel de la sécurité sociale"),
        };
        const struct {
            const char* genre;
            const char* logement;
        } colonnes[] = {{"1", "Logement comprenant 1 pièce"},
                        {"x", "Logement comprenant plusieurs pièces"}};
        // Runs on across both categories without restarting: "1" takes Text1 to Text8 and "x"
        // takes Text9 to Text16. For "x" and n = 3 the box is Text11, its column Tranche_3_Piece_x
        // and its caption ends with tranches().at(2), the bracket from 0,6 to 0,7.
        int controle = 1;
        for (const auto& c : colonnes) {
            for (int n = 1; n <= 8; ++n) {
                const QString colonne =
                    QStringLiteral("Tranche_%1_Piece_%2").arg(n).arg(QLatin1String(c.genre));
                const QString libelle = QStringLiteral("%1, %2").arg(QString::fromUtf8(c.logement),
                                                                     tranches().at(n - 1));
                l << Champ{QStringLiteral("Text%1").arg(controle++),
                           {QStringLiteral("Declaration_fiscale"),
                            colonne,
                            libelle,
                            Parametres::Nature::Nombre,
                            0,
                            {}}};
            }
        }
        return l;
    }();
    return liste;
}

QHash<QString, QVariant> lire(const QSqlDatabase& db) {
    return Parametres::lire(db, parametres());
}

// Two tables may be written, so the caller's transaction is what keeps them in step.
void ecrire(const QSqlDatabase& db, const QHash<QString, QVariant>& saisies) {
    Parametres::ecrire(db, parametres(), saisies);
}

Declarations::BilanTraitement enregistrer(const QSqlDatabase& db,
                                          const QHash<QString, QVariant>& saisies,
                                          const Declarations::Progression& progression) {
    return Reference::enregistrerEtRecalculer(
        db, [&] { ecrire(db, saisies); }, progression);
}

} // namespace DeclarationFiscale
