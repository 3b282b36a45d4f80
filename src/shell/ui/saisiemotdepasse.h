#pragma once

class QLineEdit;

// Makes a text box a password box: what is typed shows as one "*" per
// character, whatever the style's own mask character.
void masquerMotDePasse(QLineEdit* boite);
