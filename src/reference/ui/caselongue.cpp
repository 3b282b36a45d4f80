/*
 * Lays out a check box and a separate word-wrapped label on one grid row, and links them with an
 * event filter that turns a left click on the label into a click on the box.
 */
#include "caselongue.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>

namespace {

// Ticks the box when its caption is clicked.
class ClicLibelle : public QObject {
public:
    // The label is the filter's parent, so the filter is deleted with it.
    ClicLibelle(QLabel* libelle, QCheckBox* boite) : QObject(libelle), m_boite(boite) {
        libelle->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* evenement) override {
        if (evenement->type() == QEvent::MouseButtonRelease && m_boite->isEnabled() &&
            static_cast<QMouseEvent*>(evenement)->button() == Qt::LeftButton) {
            // click() rather than setChecked(): the box emits clicked as well as toggled, as when
            // the user presses it.
            m_boite->click();
            return true;
        }
        return false;
    }

private:
    QCheckBox* m_boite;
};

} // namespace

QCheckBox* caseLongue(const QString& libelle, const QString& nom, QWidget* parent,
                      QGridLayout* grille, int ligne) {
    auto* boite = new QCheckBox(parent);
    boite->setObjectName(nom);
    boite->setAccessibleName(libelle);
    auto* texte = new QLabel(libelle, parent);
    texte->setObjectName(nom + QStringLiteral("_libelle"));
    texte->setWordWrap(true);
    texte->setBuddy(boite);
    new ClicLibelle(texte, boite);
    grille->addWidget(boite, ligne, 0, Qt::AlignTop);
    grille->addWidget(texte, ligne, 1, 1, -1);
    return boite;
}
