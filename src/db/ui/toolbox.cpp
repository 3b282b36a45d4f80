/*
 * Shows the facts about the open database in a modal dialog and launches the operation picked
 * among four radio buttons. Compacting and repairing run here under a progress window, after which
 * the labels are read again. Backup and restore are not run here: the choice is stored in m_suite
 * and the dialog closes as accepted, leaving the caller to read suite(). A LogeraError raised
 * while reading the facts or running an operation is shown to the user and does not leave the
 * dialog.
 */
#include "toolbox.h"

#include "common/logeraerror.h"
#include "common/messageservice.h"
#include "common/ui/progression.h"
#include "common/ui/rangeeboutons.h"
#include "db/sauvegarde.h"

#include <QButtonGroup>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
const QString Module = QStringLiteral("Toolbox");
}

Toolbox::Toolbox(const QSqlDatabase& db, QWidget* parent) : QDialog(parent), m_db(db) {
    setObjectName(Module);
    setWindowTitle(QStringLiteral("Gestion avancée de la base de données"));
    setModal(true);

    auto* l = new QVBoxLayout(this);
    // Lines appear in the order of the calls, since each call appends its label to the layout. The
    // text is selectable so that the user can copy a path or a version.
    const auto ligne = [&](const char* nom) {
        auto* label = new QLabel(this);
        label->setObjectName(QString::fromLatin1(nom));
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        l->addWidget(label);
        return label;
    };
    m_base = ligne("Label_base");
    // The cap keeps a long path from widening the dialog; afficherInformations puts the whole path
    // in the tooltip as well.
    m_base->setMaximumWidth(520);
    setMinimumWidth(400);
    m_version = ligne("Label_version");
    m_taille = ligne("Label_taille");
    m_sauvegarde = ligne("Label_sauvegarde");

    l->addSpacing(8);
    auto* cadre = new QGroupBox(QStringLiteral("Opération désirée"), this);
    cadre->setObjectName(QStringLiteral("Frame1"));
    auto* choix = new QVBoxLayout(cadre);
    // No button is checked at first, so checkedId() gives -1, the value of Operation::Aucune.
    m_operations = new QButtonGroup(this);
    const struct {
        const char* nom;
        const char* libelle;
        Operation operation;
    } operations[] = {
        {"Option_sauvegarde", "Sauvegarde de la base de données", Operation::Sauvegarde},
        {"Option_compactage", "Compactage de la base de données", Operation::Compactage},
        {"Option_reparation", "Réparation de la base de données", Operation::Reparation},
        {"Option_restauration", "Restauration de la base de données", Operation::Restauration},
    };
    for (const auto& o : operations) {
        auto* bouton = new QRadioButton(QString::fromUtf8(o.libelle), cadre);
        bouton->setObjectName(QString::fromLatin1(o.nom));
        // The button's id is the enum value itself, which lancer_Click casts back. Ids must stay
        // at 0 or above, because Qt takes -1 to mean "choose an id".
        m_operations->addButton(bouton, int(o.operation));
        choix->addWidget(bouton);
    }
    l->addWidget(cadre);

    l->addLayout(rangeeBoutons(
        this, {{QStringLiteral("Lancer l'opération"), QStringLiteral("lancer"),
                [this] { lancer_Click(); }},
               {QStringLiteral("Fermer"), QStringLiteral("Fermer"), [this] { reject(); }}}));

    // A failure here is reported without leaving the constructor, so the dialog still opens, with
    // its labels empty.
    try {
        afficherInformations();
    } catch (const LogeraError& e) {
        afficherErreurStandard(e.numero(), e.description(), QStringLiteral("Form_Load"), Module);
    }
}

// Everything is read before the first label changes: if the reading throws, the previous texts
// stay. A missing version or an invalid backup date leaves its label with nothing after the colon.
void Toolbox::afficherInformations() {
    const Sauvegarde::Informations infos = Sauvegarde::informations(m_db);
    const QLocale locale;
    const QString chemin = QDir::toNativeSeparators(infos.chemin);
    m_base->setText(QStringLiteral("- Base de données : ") + chemin);
    m_base->setToolTip(chemin);
    m_version->setText(QStringLiteral("- Version de la base de données : ") +
                       (infos.version ? locale.toString(*infos.version, 'f', 3) : QString()));
    // Counts in millions, not in units of 1,048,576: 12,345,678 shows as 12.35, with the decimal
    // separator of the locale.
    m_taille->setText(QStringLiteral("- Taille de la base de données : ") +
                      locale.toString(double(infos.taille) / 1000000.0, 'f', 2) +
                      QStringLiteral(" Mo."));
    m_sauvegarde->setText(
        QStringLiteral("- Dernière sauvegarde effectué le : ") +
        (infos.derniereSauvegarde.isValid()
             ? infos.derniereSauvegarde.toString(QStringLiteral("dd/MM/yyyy à HH:mm"))
             : QString()));
}

void Toolbox::lancer_Click() {
    const auto operation = Operation(m_operations->checkedId());
    try {
        switch (operation) {
        case Operation::Aucune:
            return;
        case Operation::Sauvegarde:
        case Operation::Restauration:
            // Stored before accept(), so that the choice is in place once the dialog has closed.
            m_suite = operation;
            accept();
            return;
        case Operation::Compactage: {
            {
                // The inner block destroys the progress window before the message box opens, on
                // success as on an exception.
                ProgressionTravail progression(this, windowTitle());
                progression.etape(QStringLiteral("Compactage de la base de données..."));
                Sauvegarde::compacter(m_db);
            }
            afficher(
                information(QStringLiteral("Information"), QStringLiteral("Compactage réussi.")));
            afficherInformations();
            return;
        }
        case Operation::Reparation: {
            // Declared outside the block because the message needs the count after the progress
            // window has gone.
            int rattaches = 0;
            {
                ProgressionTravail progression(this, windowTitle());
                progression.etape(QStringLiteral("Réparation de la base de données..."));
                rattaches = Sauvegarde::reparer(m_db);
            }
            afficher(information(
                QStringLiteral("Information"),
                rattaches == 0 ? QStringLiteral("Réparation réussie.")
                : rattaches == 1
                    ? QStringLiteral("Réparation réussie. 1 personne sans rattachement a été "
                                     "rattachée à l'Etat.")
                    : QStringLiteral("Réparation réussie. %1 personnes sans rattachement ont "
                                     "été rattachées à l'Etat.")
                          .arg(rattaches)));
            afficherInformations();
            return;
        }
        }
    } catch (const LogeraError& e) {
        afficherErreurStandard(e.numero(), e.description(), QStringLiteral("lancer_Click"), Module);
    }
}
