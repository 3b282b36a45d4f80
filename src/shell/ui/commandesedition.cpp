/*
 * Cuts, copies and pastes by first reducing the given widget to a Selection, its selected text and
 * a function that replaces it, so the commands need not know the kind of control. A null widget or
 * one of another kind gives an invalid Selection, and nothing happens.
 */
#include "commandesedition.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <functional>

namespace CommandesEdition {

namespace {

// The selected text of a control and a way to replace it.
struct Selection {
    QString texte;
    std::function<void(const QString&)> remplacer;
    // False in the Selection returned for an unsupported control; remplacer is then empty and must
    // not be called.
    bool valide = false;
};

// Multi-line boxes share their cursor interface.
template <typename Boite> Selection selectionTexte(Boite* texte) {
    return {texte->textCursor().selectedText(),
            [texte](const QString& t) {
                // Inserting through a cursor edits the document even in a read-only box, so the
                // state is tested here.
                if (!texte->isReadOnly())
                    texte->textCursor().insertText(t);
            },
            true};
}

Selection selection(QWidget* controle) {
    // An editable list holds its text in an inner line box, which the next cast then handles;
    // other lists match no cast and end at the empty Selection.
    if (auto* liste = qobject_cast<QComboBox*>(controle); liste && liste->isEditable())
        controle = liste->lineEdit();
    if (auto* ligne = qobject_cast<QLineEdit*>(controle)) {
        return {ligne->selectedText(),
                [ligne](const QString& t) {
                    if (!ligne->isReadOnly())
                        ligne->insert(t);
                },
                true};
    }
    if (auto* texte = qobject_cast<QTextEdit*>(controle))
        return selectionTexte(texte);
    if (auto* texte = qobject_cast<QPlainTextEdit*>(controle))
        return selectionTexte(texte);
    return {};
}

} // namespace

void couper(QWidget* controle) {
    const Selection s = selection(controle);
    if (!s.valide)
        return;
    QApplication::clipboard()->setText(s.texte);
    // On a read-only box remplacer does nothing, so cutting there only copies.
    if (!s.texte.isEmpty())
        s.remplacer(QString());
}

void copier(QWidget* controle) {
    const Selection s = selection(controle);
    if (s.valide)
        QApplication::clipboard()->setText(s.texte);
}

void coller(QWidget* controle) {
    const Selection s = selection(controle);
    // Replaces the selected text, or inserts at the cursor when nothing is selected.
    if (s.valide)
        s.remplacer(QApplication::clipboard()->text());
}

} // namespace CommandesEdition
