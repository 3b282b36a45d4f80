/*
 * Collects the version texts and the installation's names and lays them out as a column of labels
 * above an OK button. The constructor takes the user and organisation from the current Session and
 * queries the given database for the SQLite and schema versions. Both queries absorb a
 * LogeraError, so the box still opens when the database can't answer.
 */
#include "apropos.h"

#include "common/logeraerror.h"
#include "common/session.h"
#include "db/majbase.h"
#include "db/sql.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString versionBase(const QSqlDatabase& db) {
    try {
        const std::optional<double> v = MajBase::version(db);
        // QString::number drops trailing zeros: 2.0 is shown as 2 and 2.5 as 2.5. A version that
        // is absent and one that can't be read give the same word.
        return v ? QString::number(*v) : QStringLiteral("inconnue");
    } catch (const LogeraError&) {
        return QStringLiteral("inconnue");
    }
}

} // namespace

QString APropos::texteAccesDonnees(const QSqlDatabase& db) {
    // Remains in the text when the query throws. The Qt version needs no database: qVersion()
    // reports the library loaded at run time.
    QString sqlite = QStringLiteral("?");
    try {
        sqlite = Sql::valeur(db, QStringLiteral("SELECT sqlite_version()")).toString();
    } catch (const LogeraError&) {
    }
    return QStringLiteral("Qt %1, SQLite %2").arg(QString::fromLatin1(qVersion()), sqlite);
}

APropos::APropos(const QSqlDatabase& db, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("A propos de Logera"));
    const Session& s = Session::courante();

    auto* titre = new QLabel(QStringLiteral("Logera"), this);
    titre->setObjectName(QStringLiteral("lblTitle"));
    titre->setStyleSheet(QStringLiteral("font-size: 20pt; font-weight: bold; color: #2c4a6b;"));
    // Both LOGERA_ macros must expand to string literals, as QStringLiteral accepts nothing else.
    auto* version = new QLabel(
        QStringLiteral("Version %1, construite le %2")
            .arg(QStringLiteral(LOGERA_VERSION), QStringLiteral(LOGERA_DATE_CONSTRUCTION)),
        this);
    version->setObjectName(QStringLiteral("lblVersion"));
    auto* acces = new QLabel(QStringLiteral("Accès aux données : ") + texteAccesDonnees(db), this);
    acces->setObjectName(QStringLiteral("lblAccesDonnees"));
    auto* base =
        new QLabel(QStringLiteral("Version de la base de données : ") + versionBase(db), this);
    base->setObjectName(QStringLiteral("lblVersionBase"));
    // Both values go into a single arg() call, so a "%2" inside the user's name would not be taken
    // for a placeholder.
    auto* licence = new QLabel(
        QStringLiteral("Utilisateur : %1\nOrganisation : %2").arg(s.utilisateur, s.Societe), this);
    licence->setObjectName(QStringLiteral("lblLicence"));

    auto* boutons = new QDialogButtonBox(this);
    QPushButton* ok = boutons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* l = new QVBoxLayout(this);
    // The order of this list is the order on screen, from top to bottom.
    for (QLabel* label : {titre, version, acces, base, licence})
        l->addWidget(label);
    l->addSpacing(12);
    l->addWidget(boutons);
}
