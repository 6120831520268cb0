# Texts of the shared alert and the option sub-dialogs, in French.

# The error list: item n is shown by the alert of the hub. Items with "%s" take one text
# (a number or a name) in its place; "%%" shows a percent sign.
strings 400 "Messages" {
    ""                                                                          # 1 (not used)
    "Wendrix n'a pas pu ouvrir sa fenêtre ou ses dossiers et va quitter."       # 2
    "L'opération n'a pas pu aboutir : le fichier n'a pas pu être écrit, ou le scanner n'a pas pu démarrer."  # 3
    "Ce système n'offre pas un service dont Wendrix a besoin. Wendrix va quitter."  # 4
    "Cette version du système est trop ancienne pour Wendrix. Wendrix va quitter."  # 5
    "Le scanner n'a pas pu être ouvert. Vérifiez qu'il est branché et allumé."  # 6
    "Pages numérisées jusqu'ici : %s. Numériser une autre page ?"               # 7
    "Les pages numérisées non enregistrées seront perdues. Continuer ?"         # 8
    "Revenir en arrière ? La mise en page sera perdue."                         # 9
    "Oublier l'application choisie ?"                                           # 10
    ""                                                                          # 11 (not used)
    "Entrez une échelle de 25 à 400 pour cent."                                 # 12
    "Vous ne pouvez pas enregistrer de fichiers dans ce dossier. Choisissez un autre dossier."  # 13
    "Un nom de fichier ne peut contenir ni deux-points, ni barre oblique, ni barre oblique inverse."  # 14
    "Le nom de fichier est trop long. Utilisez 20 caractères au plus."          # 15
    "Entrez un nom de fichier."                                                 # 16
    "Aucune application n'est choisie pour recevoir les fichiers numérisés. Choisissez-en une."  # 17
    "Aucune application d'OCR n'est choisie. Choisissez-en une."                # 18
    "Entrez une largeur de 2,54 à 21,6 cm."                                     # 19
    "Entrez une hauteur de 2,54 à 29,7 cm."                                     # 20
    "Entrez une largeur de 1 à 8,5 pouces."                                     # 21
    "Entrez une hauteur de 1 à 11,69 pouces."                                   # 22
    "Une valeur dépasse les limites en pouces : l'unité reste le centimètre."   # 23
    "Une valeur dépasse les limites en centimètres : l'unité reste le pouce."   # 24
    "Cette fonction a déjà un bouton du scanner."                               # 25
    "Aucune imprimante n'est configurée. Ajoutez-en une dans les réglages d'impression du bureau. Pour imprimer en PDF dans un dossier, lancez Wendrix avec WX_PRINT_FOLDER=dossier."  # 26
    "Des pages numérisées sont encore dans l'aperçu. Ouvrir l'aperçu pour les enregistrer ?"  # 27
    "L'image aurait 4096 pixels de large ou plus. Choisissez une résolution plus basse ou une zone plus petite."  # 28
    "Wendrix ne peut pas lire ou enregistrer son fichier de réglages. Les modifications des réglages ne seront pas conservées."  # 29
    "Ce nom de fichier est impossible. Il ne doit ni commencer par un point, ni ne contenir que des espaces."  # 30
    "Ajouter les pages numérisées à « %s » ?"                                   # 31
    "Choisissez le fichier PDF auquel ajouter les pages."                       # 32
    "Le fichier PDF n'a pas pu être ouvert."                                    # 33
    "Aucune imprimante n'est configurée. Ajoutez-en une dans les réglages d'impression du bureau. Pour imprimer en PDF dans un dossier, lancez Wendrix avec WX_PRINT_FOLDER=dossier."  # 34
    "Le fichier PDF ne peut pas être modifié. Il est peut-être protégé ou endommagé."  # 35
    "Numériser à nouveau cette moitié ? La moitié numérisée sera perdue."       # 36
    "L'image est trop grande. Choisissez une zone plus petite ou une résolution plus basse."  # 37
    "Les images à 16 bits par couleur ne sont pas prises en charge. Choisissez 8 bits dans les réglages du scanner."  # 38
    "La mémoire est insuffisante pour assembler les deux moitiés."              # 39
    "Vous ne pouvez pas écrire dans ce dossier. Choisissez un autre dossier pour les fichiers temporaires."  # 40
    "Pages numérisées jusqu'ici : %s. Appuyez sur le bouton du scanner pour une autre page, ou cliquez sur Terminer."  # 41
    "Ce bouton du scanner ne répond pas au message affiché."                    # 42
    "Fermer et abandonner les pages non enregistrées ?"                         # 43
    "Fermer et abandonner les pages non classées ?"                             # 44
    "Fermer et abandonner les pages numérisées non transmises ?"                # 45
    "Fermer et abandonner les pages non envoyées par e-mail ?"                  # 46
    "Le fichier n'a pas pu être copié car le disque est plein."                 # 47
    "L'espace disque libre est insuffisant pour cette numérisation."            # 48
    "La page est trop grande pour un fichier PDF. Choisissez une zone plus petite ou une résolution plus basse."  # 49
    "Aucun scanner n'est choisi. Cliquez sur Réglages et choisissez votre scanner."  # 50
    # scanner devices
    "Le scanner n'a envoyé aucune image. Vérifiez que le document est bien en place et que le scanner est prêt, puis recommencez la numérisation."  # 51
    ""                                                                          # 52 (not used)
    ""                                                                          # 53 (not used)
    # button events and instances
    "Wendrix est occupé par une autre fonction et ne peut pas en lancer une par le bouton du scanner. Appuyez de nouveau sur le bouton une fois cette fonction terminée."  # 54
    ""                                                                          # 55 (not used)
    # windows and input
    ""                                                                          # 56 (not used)
    ""                                                                          # 57 (not used)
    # desktop folders, entries and openers
    "L'aide n'a pas pu s'ouvrir dans un navigateur web. Ouvrez cette page vous-même : %s"  # 58
    "Aucun gestionnaire de fichiers n'a pu afficher cet élément. Ouvrez-le vous-même : %s"  # 59
    "Les fichiers ont été enregistrés dans le dossier %s, mais %s n'accepte pas de pièces jointes. Joignez-les vous-même à un message."  # 60
    # printing and languages
    "Le service d'impression ne répond pas : aucune imprimante n'est joignable. Patientez un instant ou redémarrez le service d'impression (CUPS), puis réessayez."  # 61
    "Le service d'impression ne fonctionne pas : aucune imprimante n'est joignable. Démarrez le service d'impression (CUPS) et réessayez."  # 62
    "La liaison a été perdue pendant l'impression : la page n'a pas été imprimée. Imprimez-la à nouveau."  # 63
    # preferences and signals
    "Le fichier de réglages de Wendrix était endommagé : les réglages d'usine sont utilisés. Le fichier endommagé a été conservé sous %s" # 64
    ""                                                                          # 65 (not used)
    ""                                                                          # 66 (not used)
    # disk and damaged files
    "Le disque du dossier « %s » est plein. La page demande jusqu'à %s Mo : libérez de la place ou choisissez un autre dossier." # 67
    "Vous n'avez pas le droit d'écrire dans le dossier « %s ». Choisissez un autre dossier." # 68
    "Le disque du dossier « %s » est en lecture seule. Choisissez un dossier sur un autre disque." # 69
    "Le dossier d'enregistrement n'existe plus. Choisissez un autre dossier."   # 70
    # printing, continued
    "La liaison a été perdue pendant l'impression et le service d'impression ne répond pas. Patientez un instant ou redémarrez-le (CUPS), puis imprimez à nouveau."  # 71
    "La liaison a été perdue pendant l'impression et le service d'impression ne fonctionne pas. Démarrez-le (CUPS) et imprimez à nouveau."  # 72
}

# Texts around the document size and the choosers.
strings 10000 "Sizes and prompts" {
    "Personnalisé"                              # 1: popup text before the size
    " cm"                                       # 2
    " po"                                       # 3
    "%"                                         # 4: after a custom scale
    "Choisissez un dossier."                    # 5
    "Choisissez une application."               # 6
    "Choisissez un fichier PDF auquel ajouter les pages."  # 7
}

# Texts of the font sub-dialog.
strings 1200 "Font" {
    "Choisissez la couleur du texte."           # 1: prompt of the colour picker
}

# Why the scanner stopped a scan.
strings 410 "Scanner faults" {
    "Du papier est coincé dans le scanner. Retirez la feuille coincée, puis numérisez à nouveau."  # 1: a jam
    "Le capot du scanner est ouvert. Fermez-le, puis numérisez à nouveau."  # 2: an open cover
    "Le chargeur ne contient aucun document. Chargez les pages, puis numérisez à nouveau."  # 3: an empty feeder
    "Le scanner a signalé une erreur et s'est arrêté. Vérifiez qu'il est branché et allumé, puis numérisez à nouveau."  # 4: any other fault of the scanner
    "Le scanner ne répond plus : rien n'est venu de lui pendant %s secondes. Vérifiez qu'il est branché et allumé, puis numérisez à nouveau."  # 5: no data for the limit
    "La page %s n'a pas été numérisée. %s"  # 6: the page a fault stopped, then the fault's text
}

# Folders and settings the program cannot use, and why (items 6 to 10 fill the second "%s").
strings 420 "Folders and settings" {
    "Wendrix ne peut pas utiliser le dossier « %s » pour les images numérisées : %s. Copier et Imprimer fonctionnent ; pour enregistrer, choisissez un autre dossier dans la fonction."  # 1: the pictures folder, why
    "Wendrix ne peut pas conserver ses réglages dans le dossier « %s » : %s. Les réglages valent jusqu'à la fermeture de Wendrix et ne sont pas conservés."  # 2: the preferences folder, why
    "Autre chose qu'un fichier de réglages se trouve à « %s ». Wendrix le laisse tel quel ; les réglages ne seront pas conservés après la fermeture."  # 3: what stands at the preferences path
    "Certains réglages du fichier de réglages de Wendrix étaient hors limites et ont repris leurs valeurs d'usine."  # 4: fields reset as the settings loaded
    "Wendrix ne peut pas démarrer : il n'a pas de dossier privé pour son instance. Le dossier « %s » est inutilisable : %s."  # 5: the runtime folder, why
    "il est en lecture seule"  # 6: why: read-only
    "vous n'avez pas le droit d'y écrire"  # 7: why: not allowed
    "ce n'est pas un dossier"  # 8: why: not a folder
    "il appartient à un autre utilisateur"  # 9: why: another user's
    "c'est un lien"  # 10: why: a link
    "Fichier de réglages trop long : ses réglages sont lus, et le fichier entier gardé sous « %s »."  # 11: a longer preferences file, where it was kept
    "Wendrix ne peut pas enregistrer son fichier de réglages : les modifications des réglages ne seront pas conservées."  # 12: a settings file that was read or made but cannot be saved
    "Une autre instance de Wendrix utilise le dossier temporaire « %s » ; celle-ci garde ses pages numérisées dans « %s » jusqu'à sa fermeture."  # 13: the temporary folder another run holds, the one this run took
}
