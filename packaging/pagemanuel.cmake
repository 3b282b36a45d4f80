# Writes the manual page of logera-cli from its own --help text:
#   cmake -DCLI=<logera-cli> -DVERSION=<x.y.z> -DSORTIE=<logera-cli.1> -P pagemanuel.cmake
execute_process(COMMAND ${CLI} --help OUTPUT_VARIABLE aide RESULT_VARIABLE code)
if(NOT code EQUAL 0)
    message(FATAL_ERROR "logera-cli --help a échoué (${code})")
endif()

# The list of commands, after its heading, kept as it is laid out.
string(FIND "${aide}" "Commandes :\n" debut)
if(debut LESS 0)
    message(FATAL_ERROR "logera-cli --help n'a pas de liste « Commandes : »")
endif()
math(EXPR debut "${debut} + 12")
string(SUBSTRING "${aide}" ${debut} -1 commandes)
# roff: backslashes and minus signs escaped, no line read as a request.
string(REPLACE "\\" "\\e" commandes "${commandes}")
string(REPLACE "-" "\\-" commandes "${commandes}")
string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" commandes "${commandes}")

file(WRITE ${SORTIE} "'\\\" -*- coding: UTF-8 -*-
.TH LOGERA\\-CLI 1 \"\" \"logera\\-cli ${VERSION}\" \"Logera\"
.SH NOM
logera\\-cli \\- travaux de Logera sans fenêtre
.SH SYNOPSIS
.B logera\\-cli
[\\fB\\-\\-config\\fR \\fIFICHIER\\fR] \\fICOMMANDE\\fR [\\fIARGUMENTS\\fR]
.br
.B logera\\-cli \\-\\-help
|
.B \\-\\-version
.SH DESCRIPTION
.B logera\\-cli
fait sans fenêtre les travaux du programme Logera sur une base de données :
création, contrôle, sauvegarde et restauration, bascule annuelle, importation
d'une base Access, calculs, facturation, règlements, états en PDF, en classeur
ou en CSV. Les montants et les dates s'écrivent à la française.
.PP
Avec \\fB\\-\\-config\\fR, la source de données « Logera » est lue dans
\\fIFICHIER\\fR plutôt que dans la configuration de l'utilisateur.
.SH COMMANDES
.nf
${commandes}.fi
.SH CODE DE SORTIE
0 en cas de succès ; 1 lorsque le travail a échoué (le message dit pourquoi) ;
2 pour une commande ou des arguments incorrects.
.SH VOIR AUSSI
.BR logera (1)
")
