/*
 * Builds selection formulas as plain text from a dialog option, a report number, a name or a code;
 * nothing is parsed or run here. An empty string stands for no restriction. Establishment names
 * pass through texteCite before they join a formula, while numbers are written bare.
 */
#include "formulesimpression.h"

namespace FormulesImpression {

// `t` is a copy because replace() works in place. With the default apostrophe, L'Orme becomes
// 'L''Orme'.
QString texteCite(const QString& nom, QChar guillemet) {
    QString t = nom;
    return guillemet + t.replace(guillemet, QString(2, guillemet)) + guillemet;
}

QString registre(int option, const QString& etablissement) {
    const QString tous =
        QStringLiteral("{Registre_des_prestations_en_nature.Libelle}=") + texteCite(etablissement);
    switch (option) {
    case 1:
        return QStringLiteral("{Registre_des_prestations_en_nature.Attribut}>0 AND ") + tous;
    case 2:
        return QStringLiteral("{Registre_des_prestations_en_nature.Attribut}<=0 AND ") + tous;
    // Option 0 and any unlisted value restrict on the establishment alone.
    default:
        return tous;
    }
}

QString extraitRegistre(int option, const QString& etablissement) {
    switch (option) {
    case 1:
        return QStringLiteral("{Decompte_des_prestations_servies.Attribut}>0");
    case 2:
        return QStringLiteral("{Decompte_des_prestations_servies.Attribut}<=0");
    default:
        return QStringLiteral("{Decompte_des_prestations_servies.Libelle}=") +
               texteCite(etablissement);
    }
}

QString declarationAvantages(int option, const QString& etablissement) {
    const QString tous = QStringLiteral("{Etat_recapitulatif_des_avantages_en_natures.Libelle}=") +
                         texteCite(etablissement);
    static const char* const rattachements[] = {"Etat", "Région", "Département"};
    // This test also keeps the index below within the array: option 3 reads element 2.
    if (option < 1 || option > 3)
        return tous;
    // arg() fills the literal before `tous` is appended, so a percent sign in an establishment's
    // name is never taken for a placeholder.
    return QStringLiteral("{Etat_recapitulatif_des_avantages_en_natures.Rattachement}='%1' AND")
               .arg(QString::fromUtf8(rattachements[option - 1])) +
           tous;
}

QString recapLoyer(int option) {
    switch (option) {
    case 1:
        return QStringLiteral("{Etat_recap_facture_loyer.Regle}=true");
    case 2:
        return QStringLiteral("{Etat_recap_facture_loyer.Regle}=false");
    default:
        return {};
    }
}

QString contrat(int numero, qint64 code) {
    if (code == 0)
        return {};
    // Any number other than 20 reads Contrat_cnas.
    const QString source =
        numero == 20 ? QStringLiteral("Contrat_cop") : QStringLiteral("Contrat_cnas");
    return QStringLiteral("{%1.Code personnel}=%2").arg(source).arg(code);
}

QString mois(int numero, int mois) {
    if (mois <= 0)
        return {};
    // Numbers other than 5 and 15 fall to the rent invoices. For example, mois(15, 3) gives
    // {Etat_quittance_loyer.Mois}=3.
    const char* source = numero == 5    ? "{Etat_facture_chauffage.Periode}="
                         : numero == 15 ? "{Etat_quittance_loyer.Mois}="
                                        : "{Etat_facture_loyer.Mois}=";
    return QString::fromUtf8(source) + QString::number(mois);
}

} // namespace FormulesImpression
