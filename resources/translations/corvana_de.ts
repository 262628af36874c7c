<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>Localizable</name>
    <message>
        <source>Thinking</source>
        <translation>Denkt nach</translation>
    </message>
    <message>
        <source>Start New Chat</source>
        <translation>Neuer Chat</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>GPT-3.5: Basic AI</source>
        <translation>GPT-3.5: Einfache KI</translation>
    </message>
    <message>
        <source>GPT-5.2: AI with Web Search</source>
        <translation>GPT-5.2: KI mit Websuche</translation>
    </message>
    <message>
        <source>GPT-5.2 Thinking: Deep Reasoning AI</source>
        <translation>GPT-5.2 Thinking: KI für komplexes Denken</translation>
    </message>
    <message>
        <source>AI Model Selection</source>
        <translation>KI-Modell auswählen</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>Read Aloud</source>
        <translation>Vorlesen</translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation>Vergrößern</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Teilen</translation>
    </message>
    <message>
        <source>More</source>
        <translation>Mehr</translation>
    </message>
    <message>
        <source>Give me more details</source>
        <translation>Erzähl mir mehr darüber</translation>
    </message>
    <message>
        <source>Possible questions</source>
        <translation>Mögliche Fragen</translation>
    </message>
    <message>
        <source>Show Picture</source>
        <translation>Bild anzeigen</translation>
    </message>
    <message>
        <source>Remove from Favorites</source>
        <translation>Aus Favoriten entfernen</translation>
    </message>
    <message>
        <source>Add to Favorites</source>
        <translation>Zu Favoriten hinzufügen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Copied</source>
        <translation>Kopiert</translation>
    </message>
    <message>
        <source>Saved</source>
        <translation>Gespeichert</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Alles auswählen</translation>
    </message>
    <message>
        <source>Question</source>
        <translation>Frage</translation>
    </message>
    <message>
        <source>Answer</source>
        <translation>Antwort</translation>
    </message>
    <message>
        <source>Answer Copied</source>
        <translation>Antwort kopiert</translation>
    </message>
    <message>
        <source>Question Copied</source>
        <translation>Frage kopiert</translation>
    </message>
    <message>
        <source>Choose a Picture</source>
        <translation>Bild auswählen</translation>
    </message>
    <message>
        <source>Pictures</source>
        <translation>Bilder</translation>
    </message>
    <message>
        <source>Save As…</source>
        <translation>Speichern unter …</translation>
    </message>
    <message>
        <source>Send by E-mail</source>
        <translation>Per E-Mail senden</translation>
    </message>
    <message>
        <source>Shared Text</source>
        <translation>Geteilter Text</translation>
    </message>
    <message>
        <source>Shared Picture</source>
        <translation>Geteiltes Bild</translation>
    </message>
    <message>
        <source>PNG picture (*.png)</source>
        <translation>PNG-Bild (*.png)</translation>
    </message>
    <message>
        <source>Text (*.txt)</source>
        <translation>Text (*.txt)</translation>
    </message>
    <message>
        <source>Shared Picture.png</source>
        <translation>Geteiltes Bild.png</translation>
    </message>
    <message>
        <source>Shared Text.txt</source>
        <translation>Geteilter Text.txt</translation>
    </message>
    <message>
        <source>Start New Chat with AI</source>
        <translation>Neuen Chat mit der KI starten</translation>
    </message>
    <message>
        <source>No chats yet</source>
        <translation>Noch keine Chats</translation>
    </message>
    <message>
        <source>Chat #</source>
        <translation>Chat #</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Umbenennen</translation>
    </message>
    <message>
        <source>Do you want to delete this chat?</source>
        <translation>Möchtest du diesen Chat löschen?</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Rename Chat</source>
        <translation>Chat umbenennen</translation>
    </message>
    <message>
        <source>Chat name</source>
        <translation>Name des Chats</translation>
    </message>
    <message>
        <source>Yesterday</source>
        <translation>Gestern</translation>
    </message>
    <message numerus="yes">
        <source>%n days ago</source>
        <translation>
            <numerusform>vor %n Tag</numerusform>
            <numerusform>vor %n Tagen</numerusform>
        </translation>
    </message>
    <message>
        <source>1 hour ago</source>
        <translation>vor 1 Stunde</translation>
    </message>
    <message numerus="yes">
        <source>%n hours ago</source>
        <translation>
            <numerusform>vor %n Stunde</numerusform>
            <numerusform>vor %n Stunden</numerusform>
        </translation>
    </message>
    <message>
        <source>1 min ago</source>
        <translation>vor 1 Min.</translation>
    </message>
    <message>
        <source>Just now</source>
        <translation>Gerade eben</translation>
    </message>
    <message>
        <source>%1 min ago</source>
        <translation>vor %1 Min.</translation>
    </message>
    <message>
        <source>Attach a picture</source>
        <translation>Bild anhängen</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Senden</translation>
    </message>
    <message>
        <source>Type a message...</source>
        <translation>Nachricht eingeben …</translation>
    </message>
    <message>
        <source>Remove picture</source>
        <translation>Bild entfernen</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Corvana</source>
        <translation>Corvana</translation>
    </message>
    <message>
        <source>Vision not supported</source>
        <translation>Bildanalyse nicht unterstützt</translation>
    </message>
    <message>
        <source>Image analysis requires GPT-5.2. Please switch to GPT-5.2 model.</source>
        <translation>Für die Bildanalyse ist GPT-5.2 nötig. Bitte wechsle zum Modell GPT-5.2.</translation>
    </message>
    <message>
        <source>Failed to get response. Please try again.</source>
        <translation>Keine Antwort erhalten. Bitte versuch es noch einmal.</translation>
    </message>
    <message>
        <source>Chats</source>
        <translation>Chats</translation>
    </message>
    <message>
        <source>Prompts</source>
        <translation>Vorlagen</translation>
    </message>
    <message>
        <source>Images</source>
        <translation>Bilder</translation>
    </message>
    <message>
        <source>Favorites</source>
        <translation>Favoriten</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>Help menu</source>
        <translation>Hilfemenü</translation>
    </message>
    <message>
        <source>What can you do?</source>
        <translation>Was kannst du?</translation>
    </message>
    <message>
        <source>No favorites yet</source>
        <translation>Noch keine Favoriten</translation>
    </message>
    <message>
        <source>Tap the star icon on any message to save it here</source>
        <translation>Klicke bei einer Nachricht auf den Stern, um sie hier zu speichern</translation>
    </message>
    <message>
        <source>Chat not found</source>
        <translation>Chat nicht gefunden</translation>
    </message>
    <message>
        <source>The original chat has been deleted.</source>
        <translation>Der ursprüngliche Chat wurde gelöscht.</translation>
    </message>
    <message>
        <source>Open Chat</source>
        <translation>Chat öffnen</translation>
    </message>
    <message>
        <source>Start a new chat</source>
        <translation>Neuen Chat starten</translation>
    </message>
    <message>
        <source>Start Chat</source>
        <translation>Chat starten</translation>
    </message>
    <message>
        <source>Please enter text</source>
        <translation>Bitte gib einen Text ein</translation>
    </message>
    <message>
        <source>BASIC</source>
        <translation>ALLGEMEIN</translation>
    </message>
    <message>
        <source>Tell me what can you do?</source>
        <translation>Sag mir, was du alles kannst.</translation>
    </message>
    <message>
        <source>CORRECT</source>
        <translation>KORRIGIEREN</translation>
    </message>
    <message>
        <source>Check grammar and correct my text. Describe what was corrected and which rules were used</source>
        <translation>Prüfe die Grammatik und korrigiere meinen Text. Beschreibe, was korrigiert wurde und welche Regeln dabei gelten</translation>
    </message>
    <message>
        <source>Check grammar and correct my text. Describe what was corrected and which rules were used. My text is: _____</source>
        <translation>Prüfe die Grammatik und korrigiere meinen Text. Beschreibe, was korrigiert wurde und welche Regeln dabei gelten. Mein Text lautet: _____</translation>
    </message>
    <message>
        <source>Enter text to check and correct. Text could be in any language.</source>
        <translation>Gib den Text ein, der geprüft und korrigiert werden soll. Er kann in jeder Sprache sein.</translation>
    </message>
    <message>
        <source>Rewrite my text preserving its meaning</source>
        <translation>Formuliere meinen Text um, ohne seine Bedeutung zu ändern</translation>
    </message>
    <message>
        <source>Rewrite my text preserving its meaning: _____. Rewrite it in the same language it was entered.</source>
        <translation>Formuliere meinen Text um, ohne seine Bedeutung zu ändern: _____. Schreibe ihn in derselben Sprache, in der er eingegeben wurde.</translation>
    </message>
    <message>
        <source>Enter text to rewrite. Text could be in any language.</source>
        <translation>Gib den Text ein, der umformuliert werden soll. Er kann in jeder Sprache sein.</translation>
    </message>
    <message>
        <source>WRITING</source>
        <translation>SCHREIBEN</translation>
    </message>
    <message>
        <source>Create a social media post</source>
        <translation>Erstelle einen Social-Media-Beitrag</translation>
    </message>
    <message>
        <source>Create a social media post about: _____</source>
        <translation>Erstelle einen Social-Media-Beitrag über: _____</translation>
    </message>
    <message>
        <source>Enter the post idea</source>
        <translation>Gib die Idee für den Beitrag ein</translation>
    </message>
    <message>
        <source>Write an essay</source>
        <translation>Schreibe einen Aufsatz</translation>
    </message>
    <message>
        <source>Write an essay about: _____</source>
        <translation>Schreibe einen Aufsatz über: _____</translation>
    </message>
    <message>
        <source>Enter the essay subject and details in any language</source>
        <translation>Gib Thema und Details des Aufsatzes in einer beliebigen Sprache ein</translation>
    </message>
    <message>
        <source>Write a story</source>
        <translation>Schreibe eine Geschichte</translation>
    </message>
    <message>
        <source>Write a story about: _____</source>
        <translation>Schreibe eine Geschichte über: _____</translation>
    </message>
    <message>
        <source>Enter the story subject and details in any language</source>
        <translation>Gib Thema und Details der Geschichte in einer beliebigen Sprache ein</translation>
    </message>
    <message>
        <source>Write a poem</source>
        <translation>Schreibe ein Gedicht</translation>
    </message>
    <message>
        <source>Write a poem about: _____</source>
        <translation>Schreibe ein Gedicht über: _____</translation>
    </message>
    <message>
        <source>Enter the poem subject and details in any language</source>
        <translation>Gib Thema und Details des Gedichts in einer beliebigen Sprache ein</translation>
    </message>
    <message>
        <source>Write a screenplay</source>
        <translation>Schreibe ein Drehbuch</translation>
    </message>
    <message>
        <source>Write a screenplay about: _____</source>
        <translation>Schreibe ein Drehbuch über: _____</translation>
    </message>
    <message>
        <source>Enter the screenplay subject and details in any language</source>
        <translation>Gib Thema und Details des Drehbuchs in einer beliebigen Sprache ein</translation>
    </message>
    <message>
        <source>Write a dialog</source>
        <translation>Schreibe einen Dialog</translation>
    </message>
    <message>
        <source>Write a dialog about: _____</source>
        <translation>Schreibe einen Dialog über: _____</translation>
    </message>
    <message>
        <source>Enter the dialog subject and details in any language</source>
        <translation>Gib Thema und Details des Dialogs in einer beliebigen Sprache ein</translation>
    </message>
    <message>
        <source>HEALTH</source>
        <translation>GESUNDHEIT</translation>
    </message>
    <message>
        <source>Create a training plan to gain muscles</source>
        <translation>Erstelle einen Trainingsplan für den Muskelaufbau</translation>
    </message>
    <message>
        <source>Create a training plan to gain muscles for a person with the following parameters: _____.</source>
        <translation>Erstelle einen Trainingsplan für den Muskelaufbau für eine Person mit diesen Angaben: _____.</translation>
    </message>
    <message>
        <source>Enter your body parameters</source>
        <translation>Gib deine Körperdaten ein</translation>
    </message>
    <message>
        <source>Create a training plan to lose weight</source>
        <translation>Erstelle einen Trainingsplan zum Abnehmen</translation>
    </message>
    <message>
        <source>Create a training plan to lose weight for a person with the following parameters: _____.</source>
        <translation>Erstelle einen Trainingsplan zum Abnehmen für eine Person mit diesen Angaben: _____.</translation>
    </message>
    <message>
        <source>Improve health</source>
        <translation>Gesundheit verbessern</translation>
    </message>
    <message>
        <source>How can I improve my health by changing my diet.</source>
        <translation>Wie kann ich meine Gesundheit durch eine Umstellung meiner Ernährung verbessern?</translation>
    </message>
    <message>
        <source>EDUCATION</source>
        <translation>BILDUNG</translation>
    </message>
    <message>
        <source>Write an admission essay</source>
        <translation>Schreibe ein Motivationsschreiben</translation>
    </message>
    <message>
        <source>Write an admission essay to: _____</source>
        <translation>Schreibe ein Motivationsschreiben für: _____</translation>
    </message>
    <message>
        <source>Enter university or school name</source>
        <translation>Gib den Namen der Hochschule oder Schule ein</translation>
    </message>
    <message>
        <source>Learn a subject</source>
        <translation>Ein Thema lernen</translation>
    </message>
    <message>
        <source>Give me information about: _____</source>
        <translation>Gib mir Informationen über: _____</translation>
    </message>
    <message>
        <source>What subject you want to learn?</source>
        <translation>Welches Thema möchtest du lernen?</translation>
    </message>
    <message>
        <source>BUSINESS</source>
        <translation>BUSINESS</translation>
    </message>
    <message>
        <source>Generate business ideas</source>
        <translation>Entwickle Geschäftsideen</translation>
    </message>
    <message>
        <source>Generate business ideas about: _____</source>
        <translation>Entwickle Geschäftsideen zu: _____</translation>
    </message>
    <message>
        <source>Enter business niche and details</source>
        <translation>Gib die Branche oder Nische und Details ein</translation>
    </message>
    <message>
        <source>Marketing ideas</source>
        <translation>Marketingideen</translation>
    </message>
    <message>
        <source>How do I market: _____</source>
        <translation>Wie vermarkte ich: _____</translation>
    </message>
    <message>
        <source>Enter product or service details</source>
        <translation>Gib Details zum Produkt oder zur Dienstleistung ein</translation>
    </message>
    <message>
        <source>Ad slogans</source>
        <translation>Werbeslogans</translation>
    </message>
    <message>
        <source>Generate ad slogans about: _____</source>
        <translation>Entwickle Werbeslogans für: _____</translation>
    </message>
    <message>
        <source>SOCIAL</source>
        <translation>SOZIALES</translation>
    </message>
    <message>
        <source>Write pickup lines</source>
        <translation>Schreibe Anmachsprüche</translation>
    </message>
    <message>
        <source>Write a pick up plan for the following situation: _____.</source>
        <translation>Schreibe einen Plan, wie ich in dieser Situation jemanden ansprechen kann: _____.</translation>
    </message>
    <message>
        <source>Describe the situation or location</source>
        <translation>Beschreibe die Situation oder den Ort</translation>
    </message>
    <message>
        <source>Discover new travel destinations</source>
        <translation>Entdecke neue Reiseziele</translation>
    </message>
    <message>
        <source>Give me list of countries I should visit based on my preferences: _____. Describe why.</source>
        <translation>Gib mir eine Liste von Ländern, die ich nach meinen Vorlieben besuchen sollte: _____. Begründe deine Auswahl.</translation>
    </message>
    <message>
        <source>Describe what attractions you want to visit</source>
        <translation>Beschreibe, welche Sehenswürdigkeiten du besuchen möchtest</translation>
    </message>
    <message>
        <source>Write a motivational text</source>
        <translation>Schreibe einen motivierenden Text</translation>
    </message>
    <message>
        <source>Write a motivational text for my friend.</source>
        <translation>Schreibe einen motivierenden Text für einen Freund von mir.</translation>
    </message>
    <message>
        <source>TRANSLATION</source>
        <translation>ÜBERSETZUNG</translation>
    </message>
    <message>
        <source>Translate my text to English</source>
        <translation>Übersetze meinen Text ins Englische</translation>
    </message>
    <message>
        <source>Translate &apos;_____&apos; to English. Detect Language.</source>
        <translation>Übersetze „_____“ ins Englische. Erkenne die Sprache.</translation>
    </message>
    <message>
        <source>Enter phrase to translate in any Language</source>
        <translation>Gib den zu übersetzenden Text in einer beliebigen Sprache ein</translation>
    </message>
    <message>
        <source>I want to chat with you in the language I choose</source>
        <translation>Ich möchte mit dir in einer Sprache meiner Wahl chatten</translation>
    </message>
    <message>
        <source>I want to chat with you in _____ language. Suggest topics we can chat about in this language. Communicate with me in this language only.</source>
        <translation>Ich möchte mit dir auf _____ chatten. Schlag Themen vor, über die wir in dieser Sprache sprechen können. Schreib mit mir ausschließlich in dieser Sprache.</translation>
    </message>
    <message>
        <source>Enter Language of Conversation</source>
        <translation>Gib die Sprache der Unterhaltung ein</translation>
    </message>
    <message>
        <source>Give me dialog examples for the situation or topic</source>
        <translation>Gib mir Beispieldialoge für eine Situation oder ein Thema</translation>
    </message>
    <message>
        <source>Give me dialog examples for the following situation: &apos;_____&apos;. Write examples in the language of the situation.</source>
        <translation>Gib mir Beispieldialoge für diese Situation: „_____“. Schreibe die Beispiele in der Sprache der Situation.</translation>
    </message>
    <message>
        <source>Enter Situation Details in Any Language</source>
        <translation>Beschreibe die Situation in einer beliebigen Sprache</translation>
    </message>
    <message>
        <source>Give me question examples for the situation or topic</source>
        <translation>Gib mir Beispielfragen für eine Situation oder ein Thema</translation>
    </message>
    <message>
        <source>Give me question examples for the following situation: &apos;_____&apos;. Write examples in the language of the situation.</source>
        <translation>Gib mir Beispielfragen für diese Situation: „_____“. Schreibe die Beispiele in der Sprache der Situation.</translation>
    </message>
    <message>
        <source>MOVIES</source>
        <translation>FILME</translation>
    </message>
    <message>
        <source>What do you think about the movie?</source>
        <translation>Was hältst du von dem Film?</translation>
    </message>
    <message>
        <source>What do you think about _____ movie</source>
        <translation>Was hältst du von dem Film _____?</translation>
    </message>
    <message>
        <source>Enter movie name</source>
        <translation>Gib den Titel des Films ein</translation>
    </message>
    <message>
        <source>Tell me the cast of the movie</source>
        <translation>Nenne mir die Besetzung des Films</translation>
    </message>
    <message>
        <source>Tell me the cast of _____ movie</source>
        <translation>Nenne mir die Besetzung des Films _____</translation>
    </message>
    <message>
        <source>Enter movie or series</source>
        <translation>Gib einen Film oder eine Serie ein</translation>
    </message>
    <message>
        <source>Reply to me as Yoda</source>
        <translation>Antworte mir wie Yoda</translation>
    </message>
    <message>
        <source>Reply to me as Klingon</source>
        <translation>Antworte mir wie ein Klingone</translation>
    </message>
    <message>
        <source>Reply to me as Vulcan</source>
        <translation>Antworte mir wie ein Vulkanier</translation>
    </message>
    <message>
        <source>DICTIONARY</source>
        <translation>WÖRTERBUCH</translation>
    </message>
    <message>
        <source>List synonyms of the word</source>
        <translation>Nenne Synonyme zu einem Wort</translation>
    </message>
    <message>
        <source>Give synonyms to the word/phrase: _____. Preserve language of the word/phrase.</source>
        <translation>Nenne Synonyme zum Wort oder Ausdruck: _____. Bleib bei der Sprache des Wortes oder Ausdrucks.</translation>
    </message>
    <message>
        <source>Enter word in any language</source>
        <translation>Gib ein Wort in einer beliebigen Sprache ein</translation>
    </message>
    <message>
        <source>List antonyms of the word</source>
        <translation>Nenne Antonyme zu einem Wort</translation>
    </message>
    <message>
        <source>Give antonyms to the word/phrase: _____. Preserve language of the word/phrase.</source>
        <translation>Nenne Antonyme zum Wort oder Ausdruck: _____. Bleib bei der Sprache des Wortes oder Ausdrucks.</translation>
    </message>
    <message>
        <source>Write dictionary article about the word</source>
        <translation>Schreibe einen Wörterbucheintrag zu einem Wort</translation>
    </message>
    <message>
        <source>Write a dictionary structured article (by parts of speech) about word/phrase: _____. Write it in the language it is written.</source>
        <translation>Schreibe einen nach Wortarten gegliederten Wörterbucheintrag zum Wort oder Ausdruck: _____. Schreibe ihn in der Sprache des Wortes oder Ausdrucks.</translation>
    </message>
    <message>
        <source>Meaning of word or phrase</source>
        <translation>Bedeutung eines Wortes oder Ausdrucks</translation>
    </message>
    <message>
        <source>What is the meaning of: _____.</source>
        <translation>Was bedeutet: _____?</translation>
    </message>
    <message>
        <source>Enter word or phrase in any language</source>
        <translation>Gib ein Wort oder einen Ausdruck in einer beliebigen Sprache ein</translation>
    </message>
    <message>
        <source>Coding</source>
        <translation>Programmieren</translation>
    </message>
    <message>
        <source>Solve the coding question in Python</source>
        <translation>Löse die Programmieraufgabe in Python</translation>
    </message>
    <message>
        <source>Solve the following coding question in python: _____</source>
        <translation>Löse diese Programmieraufgabe in Python: _____</translation>
    </message>
    <message>
        <source>Enter the coding question</source>
        <translation>Gib die Programmieraufgabe ein</translation>
    </message>
    <message>
        <source>Create website code</source>
        <translation>Erstelle den Code für eine Website</translation>
    </message>
    <message>
        <source>Write HTML for: _____.</source>
        <translation>Schreibe HTML für: _____.</translation>
    </message>
    <message>
        <source>Enter website description</source>
        <translation>Beschreibe die Website</translation>
    </message>
    <message>
        <source>Not answered</source>
        <translation>Nicht beantwortet</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Erneut versuchen</translation>
    </message>
    <message>
        <source>Copy Code</source>
        <translation>Code kopieren</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stoppen</translation>
    </message>
    <message>
        <source>Regenerate</source>
        <translation>Neu erzeugen</translation>
    </message>
    <message>
        <source>Editing your question</source>
        <translation>Du bearbeitest deine Frage</translation>
    </message>
    <message>
        <source>Cancel editing (Esc)</source>
        <translation>Bearbeiten abbrechen (Esc)</translation>
    </message>
    <message>
        <source>Replace this question?</source>
        <translation>Diese Frage ersetzen?</translation>
    </message>
    <message numerus="yes">
        <source>The %n question(s) after it and their answers will be removed.</source>
        <translation>
            <numerusform>Die Frage danach und ihre Antwort werden entfernt.</numerusform>
            <numerusform>Die %n Fragen danach und ihre Antworten werden entfernt.</numerusform>
        </translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Ersetzen</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Bearbeiten</translation>
    </message>
    <message>
        <source>Jump to latest</source>
        <translation>Zur neuesten Nachricht</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>Search all chats</source>
        <translation>Alle Chats durchsuchen</translation>
    </message>
    <message>
        <source>Type to search titles, questions and answers of every chat</source>
        <translation>Tippe, um Titel, Fragen und Antworten aller Chats zu durchsuchen</translation>
    </message>
    <message>
        <source>No matches for “%1”</source>
        <translation>Keine Treffer für „%1“</translation>
    </message>
    <message>
        <source>Lists</source>
        <translation>Listen</translation>
    </message>
    <message>
        <source>Window</source>
        <translation>Fenster</translation>
    </message>
    <message>
        <source>Text Size</source>
        <translation>Textgröße</translation>
    </message>
    <message>
        <source>New chat</source>
        <translation>Neuer Chat</translation>
    </message>
    <message>
        <source>Send the message</source>
        <translation>Nachricht senden</translation>
    </message>
    <message>
        <source>New line</source>
        <translation>Neue Zeile</translation>
    </message>
    <message>
        <source>Close the chat</source>
        <translation>Chat schließen</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>Auswählen</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>Show Chats</source>
        <translation>Chats anzeigen</translation>
    </message>
    <message>
        <source>Show Prompts</source>
        <translation>Vorlagen anzeigen</translation>
    </message>
    <message>
        <source>Show Images</source>
        <translation>Bilder anzeigen</translation>
    </message>
    <message>
        <source>Show Favorites</source>
        <translation>Favoriten anzeigen</translation>
    </message>
    <message>
        <source>Go back</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>Keyboard shortcuts</source>
        <translation>Tastenkürzel</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Larger text</source>
        <translation>Größerer Text</translation>
    </message>
    <message>
        <source>Smaller text</source>
        <translation>Kleinerer Text</translation>
    </message>
    <message>
        <source>Normal text size</source>
        <translation>Normale Textgröße</translation>
    </message>
    <message>
        <source>Keyboard Shortcuts</source>
        <translation>Tastenkürzel</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Fertig</translation>
    </message>
    <message>
        <source>Stop the answer, cancel an edit</source>
        <translation>Antwort stoppen, Bearbeiten abbrechen</translation>
    </message>
    <message>
        <source>Search all chats, from the chat list</source>
        <translation>Alle Chats durchsuchen, von der Chatliste aus</translation>
    </message>
    <message>
        <source>Ask Corvana from Anywhere</source>
        <translation>Frag Corvana von überall</translation>
    </message>
    <message>
        <source>Add “Hey Corvana” to your launcher and give it a keyboard shortcut: you can ask a question without opening the app.</source>
        <translation>Füge „Hey Corvana“ zu deinen Anwendungen hinzu und gib ihm ein Tastenkürzel: So kannst du eine Frage stellen, ohne die App zu öffnen.</translation>
    </message>
    <message>
        <source>Press your shortcut anywhere and type a question.</source>
        <translation>Drück dein Tastenkürzel, egal wo du gerade bist, und tippe eine Frage ein.</translation>
    </message>
    <message>
        <source>The answer appears on a card over your work.</source>
        <translation>Die Antwort erscheint auf einer Karte über deiner Arbeit.</translation>
    </message>
    <message>
        <source>Continue it as a chat in Corvana whenever you want more.</source>
        <translation>Führ sie als Chat in Corvana fort, wann immer du mehr wissen willst.</translation>
    </message>
    <message>
        <source>Add to Launcher</source>
        <translation>Zu den Anwendungen hinzufügen</translation>
    </message>
    <message>
        <source>Give it a keyboard shortcut:
GNOME: Settings → Keyboard → View and Customize Shortcuts → Custom Shortcuts; add one with the command above.
KDE Plasma: System Settings → Shortcuts → Add Application, then choose “Hey Corvana”.</source>
        <translation>Gib ihm ein Tastenkürzel:
GNOME: Einstellungen → Tastatur → Tastenkombinationen anzeigen und anpassen → Eigene Tastenkombinationen; leg eine mit dem Befehl oben an.
KDE Plasma: Systemeinstellungen → Kurzbefehle → Anwendung hinzufügen, dann „Hey Corvana“ auswählen.</translation>
    </message>
    <message>
        <source>Siri Shortcuts</source>
        <translation>Siri-Kurzbefehle</translation>
    </message>
    <message>
        <source>Ask Corvana a question from anywhere</source>
        <translation>Stell Corvana von überall eine Frage</translation>
    </message>
    <message>
        <source>Siri</source>
        <translation>Siri</translation>
    </message>
    <message>
        <source>Installed as “%1”</source>
        <translation>Installiert als „%1“</translation>
    </message>
    <message>
        <source>Saved in %1</source>
        <translation>Gespeichert in %1</translation>
    </message>
    <message>
        <source>Continue in Corvana</source>
        <translation>In Corvana fortsetzen</translation>
    </message>
    <message>
        <source>Ask Corvana</source>
        <translation>Corvana fragen</translation>
    </message>
    <message>
        <source>Corvana could not answer.</source>
        <translation>Corvana konnte nicht antworten.</translation>
    </message>
    <message>
        <source>Corvana could not be opened.</source>
        <translation>Corvana konnte nicht geöffnet werden.</translation>
    </message>
    <message>
        <source>“%1” will be added to your applications. It runs:</source>
        <translation>„%1“ wird zu deinen Anwendungen hinzugefügt. Der Eintrag führt aus:</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Weiter</translation>
    </message>
    <message>
        <source>Welcome to Corvana</source>
        <translation>Willkommen bei Corvana</translation>
    </message>
    <message>
        <source>Chat with AI about anything you like. Answers come clearly written, with formulas, code and links where they help.</source>
        <translation>Chatte mit der KI über alles, was dich interessiert. Die Antworten sind klar geschrieben, mit Formeln, Code und Links, wo sie weiterhelfen.</translation>
    </message>
    <message>
        <source>Terms of Use</source>
        <translation>Nutzungsbedingungen</translation>
    </message>
    <message>
        <source>Privacy Policy</source>
        <translation>Datenschutzerklärung</translation>
    </message>
    <message>
        <source>and</source>
        <translation>und</translation>
    </message>
    <message>
        <source>Pictures, drawn for you</source>
        <translation>Bilder, für dich gezeichnet</translation>
    </message>
    <message>
        <source>Describe a picture and Corvana draws it in one of twenty styles. Or show it a photo and ask what is in it.</source>
        <translation>Beschreib ein Bild, und Corvana zeichnet es in einem von zwanzig Stilen. Oder zeig ihm ein Foto und frag, was darauf zu sehen ist.</translation>
    </message>
    <message>
        <source>Yours, and only yours</source>
        <translation>Deins – und nur deins</translation>
    </message>
    <message>
        <source>Your chats stay on your machine. Star the answers you want to keep, hear them read aloud, and lock Corvana with a PIN.</source>
        <translation>Deine Chats bleiben auf deinem Rechner. Markiere Antworten, die du behalten willst, mit einem Stern, lass sie dir vorlesen und sperre Corvana mit einer PIN.</translation>
    </message>
    <message>
        <source>GPT 3.5 - Basic AI</source>
        <translation>GPT 3.5 – Einfache KI</translation>
    </message>
    <message>
        <source>GPT 5.2 - AI with Web Search</source>
        <translation>GPT 5.2 – KI mit Websuche</translation>
    </message>
    <message>
        <source>GPT 5.2 Thinking - Deep Reasoning AI</source>
        <translation>GPT 5.2 Thinking – KI für komplexes Denken</translation>
    </message>
    <message>
        <source>VOICE</source>
        <translation>STIMME</translation>
    </message>
    <message>
        <source>Voice Gender</source>
        <translation>Geschlecht der Stimme</translation>
    </message>
    <message>
        <source>Reset Voice Speed</source>
        <translation>Sprechtempo zurücksetzen</translation>
    </message>
    <message>
        <source>Select Voice</source>
        <translation>Stimme auswählen</translation>
    </message>
    <message>
        <source>AI</source>
        <translation>KI</translation>
    </message>
    <message>
        <source>Default AI Model</source>
        <translation>Standard-KI-Modell</translation>
    </message>
    <message>
        <source>GENERAL</source>
        <translation>ALLGEMEIN</translation>
    </message>
    <message>
        <source>Access Security - Turn Off</source>
        <translation>Zugriffsschutz ausschalten</translation>
    </message>
    <message>
        <source>Access Security - Turn On</source>
        <translation>Zugriffsschutz einschalten</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>Support</translation>
    </message>
    <message>
        <source>Share App</source>
        <translation>App teilen</translation>
    </message>
    <message>
        <source>Share with Family</source>
        <translation>Mit der Familie teilen</translation>
    </message>
    <message>
        <source>SHORTCUTS</source>
        <translation>KURZBEFEHLE</translation>
    </message>
    <message>
        <source>Male</source>
        <translation>Männlich</translation>
    </message>
    <message>
        <source>Female</source>
        <translation>Weiblich</translation>
    </message>
    <message>
        <source>Voice Speed</source>
        <translation>Sprechtempo</translation>
    </message>
    <message>
        <source>Voice Speed: %1%</source>
        <translation>Sprechtempo: %1 %</translation>
    </message>
    <message>
        <source>Select the default model for new chats</source>
        <translation>Wähle das Standardmodell für neue Chats aus</translation>
    </message>
    <message>
        <source>Enter PIN</source>
        <translation>PIN eingeben</translation>
    </message>
    <message>
        <source>Please enter a new PIN</source>
        <translation>Bitte gib eine neue PIN ein</translation>
    </message>
    <message>
        <source>Confirm your PIN</source>
        <translation>Bestätige deine PIN</translation>
    </message>
    <message>
        <source>Confirm PIN doesn&apos;t match</source>
        <translation>Die PINs stimmen nicht überein</translation>
    </message>
    <message>
        <source>Try again in %1</source>
        <translation>Neuer Versuch in %1</translation>
    </message>
    <message>
        <source>Setup PIN</source>
        <translation>PIN festlegen</translation>
    </message>
    <message>
        <source>Change PIN</source>
        <translation>PIN ändern</translation>
    </message>
    <message>
        <source>Rate Corvana</source>
        <translation>Corvana bewerten</translation>
    </message>
    <message>
        <source>Enjoying Corvana?</source>
        <translation>Gefällt dir Corvana?</translation>
    </message>
    <message>
        <source>Allow</source>
        <translation>Erlauben</translation>
    </message>
    <message>
        <source>Don&apos;t Allow</source>
        <translation>Nicht erlauben</translation>
    </message>
    <message>
        <source>Usage Statistics</source>
        <translation>Nutzungsstatistik</translation>
    </message>
    <message>
        <source>Keep usage statistics?</source>
        <translation>Nutzungsstatistik führen?</translation>
    </message>
    <message>
        <source>Corvana can note which screens and buttons you use, in a file in its data directory on this machine. Nothing is sent anywhere. You can delete the file at any time.</source>
        <translation>Corvana kann in einer Datei in seinem Datenverzeichnis auf diesem Rechner festhalten, welche Bildschirme und Schaltflächen du verwendest. Es wird nichts verschickt. Du kannst die Datei jederzeit löschen.</translation>
    </message>
    <message>
        <source>What can you tell me about this image?</source>
        <translation>Was kannst du mir über dieses Bild sagen?</translation>
    </message>
    <message>
        <source>What plant is this? Please provide details about its characteristics and care requirements.</source>
        <translation>Welche Pflanze ist das? Bitte beschreibe ihre Merkmale und was sie zur Pflege braucht.</translation>
    </message>
    <message>
        <source>What type of rock or mineral is this? Please describe its characteristics and formation.</source>
        <translation>Welches Gestein oder Mineral ist das? Bitte beschreibe seine Merkmale und wie es entstanden ist.</translation>
    </message>
    <message>
        <source>What insect is this? Please provide details about its characteristics and behavior.</source>
        <translation>Welches Insekt ist das? Bitte beschreibe seine Merkmale und sein Verhalten.</translation>
    </message>
    <message>
        <source>Take Photo</source>
        <translation>Foto aufnehmen</translation>
    </message>
    <message>
        <source>Camera Access Required</source>
        <translation>Kamerazugriff erforderlich</translation>
    </message>
    <message>
        <source>Please allow camera access in Settings to use this feature</source>
        <translation>Bitte erlaube den Kamerazugriff in den Einstellungen, um diese Funktion zu nutzen</translation>
    </message>
    <message>
        <source>Analyze Image</source>
        <translation>Bild analysieren</translation>
    </message>
    <message>
        <source>Analyzing details...</source>
        <translation>Details werden analysiert …</translation>
    </message>
    <message>
        <source>Processing image...</source>
        <translation>Bild wird verarbeitet …</translation>
    </message>
    <message>
        <source>Examining features...</source>
        <translation>Merkmale werden untersucht …</translation>
    </message>
    <message>
        <source>Identifying elements...</source>
        <translation>Elemente werden erkannt …</translation>
    </message>
    <message>
        <source>Almost done...</source>
        <translation>Fast fertig …</translation>
    </message>
    <message>
        <source>Finalizing analysis...</source>
        <translation>Analyse wird abgeschlossen …</translation>
    </message>
    <message>
        <source>Failed to parse server response</source>
        <translation>Die Antwort des Servers konnte nicht gelesen werden</translation>
    </message>
    <message>
        <source>Analyzing image...</source>
        <translation>Bild wird analysiert …</translation>
    </message>
    <message>
        <source>Analyze</source>
        <translation>Analysieren</translation>
    </message>
    <message>
        <source>No Image</source>
        <translation>Kein Bild</translation>
    </message>
    <message>
        <source>Please select an image first.</source>
        <translation>Bitte wähle zuerst ein Bild aus.</translation>
    </message>
    <message>
        <source>No Question</source>
        <translation>Keine Frage</translation>
    </message>
    <message>
        <source>Please enter your question about the image.</source>
        <translation>Bitte gib deine Frage zum Bild ein.</translation>
    </message>
    <message>
        <source>Failed to process image</source>
        <translation>Das Bild konnte nicht verarbeitet werden</translation>
    </message>
    <message>
        <source>Paste Picture</source>
        <translation>Bild einfügen</translation>
    </message>
    <message>
        <source>Your generated image will appear here</source>
        <translation>Hier erscheint dein erzeugtes Bild</translation>
    </message>
    <message>
        <source>Generate Image</source>
        <translation>Bild erzeugen</translation>
    </message>
    <message>
        <source>Enter your image description here...</source>
        <translation>Beschreibe hier dein Bild...</translation>
    </message>
    <message>
        <source>Mixing colors...</source>
        <translation>Farben werden gemischt...</translation>
    </message>
    <message>
        <source>Crafting details...</source>
        <translation>Details werden ausgearbeitet...</translation>
    </message>
    <message>
        <source>Adding finishing touches...</source>
        <translation>Der letzte Schliff...</translation>
    </message>
    <message>
        <source>Bringing ideas to life...</source>
        <translation>Ideen werden lebendig...</translation>
    </message>
    <message>
        <source>Creating magic...</source>
        <translation>Magie entsteht...</translation>
    </message>
    <message>
        <source>Applying artistic style...</source>
        <translation>Der Stil wird aufgetragen...</translation>
    </message>
    <message>
        <source>Blending imagination...</source>
        <translation>Fantasie wird verwoben...</translation>
    </message>
    <message>
        <source>Failed to generate image</source>
        <translation>Das Bild konnte nicht erzeugt werden</translation>
    </message>
    <message>
        <source>Generating art...</source>
        <translation>Kunst entsteht...</translation>
    </message>
    <message>
        <source>Describe image</source>
        <translation>Bild beschreiben</translation>
    </message>
    <message>
        <source>Generate</source>
        <translation>Erzeugen</translation>
    </message>
    <message>
        <source>Please enter your image description here...</source>
        <translation>Bitte beschreibe hier dein Bild...</translation>
    </message>
    <message>
        <source>Failed to load generated image</source>
        <translation>Das erzeugte Bild konnte nicht geladen werden</translation>
    </message>
    <message>
        <source>Photo</source>
        <translation>Foto</translation>
    </message>
    <message>
        <source>Anime</source>
        <translation>Anime</translation>
    </message>
    <message>
        <source>Oil Painting</source>
        <translation>Ölgemälde</translation>
    </message>
    <message>
        <source>Watercolor</source>
        <translation>Aquarell</translation>
    </message>
    <message>
        <source>Digital Art</source>
        <translation>Digitale Kunst</translation>
    </message>
    <message>
        <source>Pencil Sketch</source>
        <translation>Bleistiftskizze</translation>
    </message>
    <message>
        <source>3D Render</source>
        <translation>3D-Rendering</translation>
    </message>
    <message>
        <source>Pixel Art</source>
        <translation>Pixel-Art</translation>
    </message>
    <message>
        <source>Comic</source>
        <translation>Comic</translation>
    </message>
    <message>
        <source>Pop Art</source>
        <translation>Pop-Art</translation>
    </message>
    <message>
        <source>Minimalist</source>
        <translation>Minimalistisch</translation>
    </message>
    <message>
        <source>Cyberpunk</source>
        <translation>Cyberpunk</translation>
    </message>
    <message>
        <source>Steampunk</source>
        <translation>Steampunk</translation>
    </message>
    <message>
        <source>Fantasy</source>
        <translation>Fantasy</translation>
    </message>
    <message>
        <source>Gothic</source>
        <translation>Gotisch</translation>
    </message>
    <message>
        <source>Impressionist</source>
        <translation>Impressionistisch</translation>
    </message>
    <message>
        <source>Abstract</source>
        <translation>Abstrakt</translation>
    </message>
    <message>
        <source>Retro</source>
        <translation>Retro</translation>
    </message>
    <message>
        <source>Neon</source>
        <translation>Neon</translation>
    </message>
    <message>
        <source>Vaporwave</source>
        <translation>Vaporwave</translation>
    </message>
    <message>
        <source>Details</source>
        <translation>Details</translation>
    </message>
    <message>
        <source>Style:</source>
        <translation>Stil:</translation>
    </message>
    <message>
        <source>Prompt:</source>
        <translation>Prompt:</translation>
    </message>
    <message>
        <source>Response:</source>
        <translation>Antwort:</translation>
    </message>
    <message>
        <source>Reanalyze</source>
        <translation>Erneut analysieren</translation>
    </message>
    <message>
        <source>Generated Images</source>
        <translation>Erstellte Bilder</translation>
    </message>
    <message>
        <source>Analyzed Images</source>
        <translation>Analysierte Bilder</translation>
    </message>
    <message>
        <source>History</source>
        <translation>Verlauf</translation>
    </message>
    <message>
        <source>Clear All</source>
        <translation>Alle löschen</translation>
    </message>
    <message>
        <source>Clear History</source>
        <translation>Verlauf löschen</translation>
    </message>
    <message>
        <source>Are you sure you want to delete all history items?</source>
        <translation>Möchtest du wirklich alle Einträge des Verlaufs löschen?</translation>
    </message>
    <message>
        <source>Ask about image</source>
        <translation>Frage zum Bild</translation>
    </message>
    <message>
        <source>What plant is that?</source>
        <translation>Welche Pflanze ist das?</translation>
    </message>
    <message>
        <source>What rock is that?</source>
        <translation>Welches Gestein ist das?</translation>
    </message>
    <message>
        <source>What insect is that?</source>
        <translation>Welches Insekt ist das?</translation>
    </message>
    <message>
        <source>Image AI</source>
        <translation>Bild-KI</translation>
    </message>
    <message>
        <source>Tap to select, hold play button to preview</source>
        <translation>Zum Auswählen tippen, zum Anhören die Wiedergabetaste halten</translation>
    </message>
    <message>
        <source>Could not play voice sample. Please try again.</source>
        <translation>Die Stimmprobe konnte nicht abgespielt werden. Bitte versuch es noch einmal.</translation>
    </message>
    <message>
        <source>Play a sample</source>
        <translation>Probe anhören</translation>
    </message>
    <message>
        <source>Stop Reading</source>
        <translation>Vorlesen beenden</translation>
    </message>
</context>
</TS>
