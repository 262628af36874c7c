<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name>Localizable</name>
    <message>
        <source>Thinking</source>
        <translation>Thinking</translation>
    </message>
    <message>
        <source>Start New Chat</source>
        <translation>Start New Chat</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>GPT-3.5: Basic AI</source>
        <translation>GPT-3.5: Basic AI</translation>
    </message>
    <message>
        <source>GPT-5.2: AI with Web Search</source>
        <translation>GPT-5.2: AI with Web Search</translation>
    </message>
    <message>
        <source>GPT-5.2 Thinking: Deep Reasoning AI</source>
        <translation>GPT-5.2 Thinking: Deep Reasoning AI</translation>
    </message>
    <message>
        <source>AI Model Selection</source>
        <translation>AI Model Selection</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>Read Aloud</source>
        <translation>Read Aloud</translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Share</translation>
    </message>
    <message>
        <source>More</source>
        <translation>More</translation>
    </message>
    <message>
        <source>Give me more details</source>
        <translation>Give me more details</translation>
    </message>
    <message>
        <source>Possible questions</source>
        <translation>Possible questions</translation>
    </message>
    <message>
        <source>Show Picture</source>
        <translation>Show Picture</translation>
    </message>
    <message>
        <source>Remove from Favorites</source>
        <translation>Remove from Favorites</translation>
    </message>
    <message>
        <source>Add to Favorites</source>
        <translation>Add to Favorites</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Copied</source>
        <translation>Copied</translation>
    </message>
    <message>
        <source>Saved</source>
        <translation>Saved</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Select All</translation>
    </message>
    <message>
        <source>Question</source>
        <translation>Question</translation>
    </message>
    <message>
        <source>Answer</source>
        <translation>Answer</translation>
    </message>
    <message>
        <source>Answer Copied</source>
        <translation>Answer Copied</translation>
    </message>
    <message>
        <source>Question Copied</source>
        <translation>Question Copied</translation>
    </message>
    <message>
        <source>Choose a Picture</source>
        <translation>Choose a Picture</translation>
    </message>
    <message>
        <source>Pictures</source>
        <translation>Pictures</translation>
    </message>
    <message>
        <source>Save As…</source>
        <translation>Save As…</translation>
    </message>
    <message>
        <source>Send by E-mail</source>
        <translation>Send by E-mail</translation>
    </message>
    <message>
        <source>Shared Text</source>
        <translation>Shared Text</translation>
    </message>
    <message>
        <source>Shared Picture</source>
        <translation>Shared Picture</translation>
    </message>
    <message>
        <source>PNG picture (*.png)</source>
        <translation>PNG picture (*.png)</translation>
    </message>
    <message>
        <source>Text (*.txt)</source>
        <translation>Text (*.txt)</translation>
    </message>
    <message>
        <source>Shared Picture.png</source>
        <translation>Shared Picture.png</translation>
    </message>
    <message>
        <source>Shared Text.txt</source>
        <translation>Shared Text.txt</translation>
    </message>
    <message>
        <source>Start New Chat with AI</source>
        <translation>Start New Chat with AI</translation>
    </message>
    <message>
        <source>No chats yet</source>
        <translation>No chats yet</translation>
    </message>
    <message>
        <source>Chat #</source>
        <translation>Chat #</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Rename</translation>
    </message>
    <message>
        <source>Do you want to delete this chat?</source>
        <translation>Do you want to delete this chat?</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Rename Chat</source>
        <translation>Rename Chat</translation>
    </message>
    <message>
        <source>Chat name</source>
        <translation>Chat name</translation>
    </message>
    <message>
        <source>Yesterday</source>
        <translation>Yesterday</translation>
    </message>
    <message numerus="yes">
        <source>%n days ago</source>
        <translation>
            <numerusform>%n day ago</numerusform>
            <numerusform>%n days ago</numerusform>
        </translation>
    </message>
    <message>
        <source>1 hour ago</source>
        <translation>1 hour ago</translation>
    </message>
    <message numerus="yes">
        <source>%n hours ago</source>
        <translation>
            <numerusform>%n hour ago</numerusform>
            <numerusform>%n hours ago</numerusform>
        </translation>
    </message>
    <message>
        <source>1 min ago</source>
        <translation>1 min ago</translation>
    </message>
    <message>
        <source>Just now</source>
        <translation>Just now</translation>
    </message>
    <message>
        <source>%1 min ago</source>
        <translation>%1 min ago</translation>
    </message>
    <message>
        <source>Attach a picture</source>
        <translation>Attach a picture</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>Type a message...</source>
        <translation>Type a message...</translation>
    </message>
    <message>
        <source>Remove picture</source>
        <translation>Remove picture</translation>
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
        <translation>Vision not supported</translation>
    </message>
    <message>
        <source>Image analysis requires GPT-5.2. Please switch to GPT-5.2 model.</source>
        <translation>Image analysis requires GPT-5.2. Please switch to GPT-5.2 model.</translation>
    </message>
    <message>
        <source>Failed to get response. Please try again.</source>
        <translation>Failed to get response. Please try again.</translation>
    </message>
    <message>
        <source>Chats</source>
        <translation>Chats</translation>
    </message>
    <message>
        <source>Prompts</source>
        <translation>Prompts</translation>
    </message>
    <message>
        <source>Images</source>
        <translation>Images</translation>
    </message>
    <message>
        <source>Favorites</source>
        <translation>Favorites</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>Help menu</source>
        <translation>Help menu</translation>
    </message>
    <message>
        <source>What can you do?</source>
        <translation>What can you do?</translation>
    </message>
    <message>
        <source>No favorites yet</source>
        <translation>No favorites yet</translation>
    </message>
    <message>
        <source>Tap the star icon on any message to save it here</source>
        <translation>Tap the star icon on any message to save it here</translation>
    </message>
    <message>
        <source>Chat not found</source>
        <translation>Chat not found</translation>
    </message>
    <message>
        <source>The original chat has been deleted.</source>
        <translation>The original chat has been deleted.</translation>
    </message>
    <message>
        <source>Open Chat</source>
        <translation>Open Chat</translation>
    </message>
    <message>
        <source>Start a new chat</source>
        <translation>Start a new chat</translation>
    </message>
    <message>
        <source>Start Chat</source>
        <translation>Start Chat</translation>
    </message>
    <message>
        <source>Please enter text</source>
        <translation>Please enter text</translation>
    </message>
    <message>
        <source>BASIC</source>
        <translation>BASIC</translation>
    </message>
    <message>
        <source>Tell me what can you do?</source>
        <translation>Tell me what can you do?</translation>
    </message>
    <message>
        <source>CORRECT</source>
        <translation>CORRECT</translation>
    </message>
    <message>
        <source>Check grammar and correct my text. Describe what was corrected and which rules were used</source>
        <translation>Check grammar and correct my text. Describe what was corrected and which rules were used</translation>
    </message>
    <message>
        <source>Check grammar and correct my text. Describe what was corrected and which rules were used. My text is: _____</source>
        <translation>Check grammar and correct my text. Describe what was corrected and which rules were used. My text is: _____</translation>
    </message>
    <message>
        <source>Enter text to check and correct. Text could be in any language.</source>
        <translation>Enter text to check and correct. Text could be in any language.</translation>
    </message>
    <message>
        <source>Rewrite my text preserving its meaning</source>
        <translation>Rewrite my text preserving its meaning</translation>
    </message>
    <message>
        <source>Rewrite my text preserving its meaning: _____. Rewrite it in the same language it was entered.</source>
        <translation>Rewrite my text preserving its meaning: _____. Rewrite it in the same language it was entered.</translation>
    </message>
    <message>
        <source>Enter text to rewrite. Text could be in any language.</source>
        <translation>Enter text to rewrite. Text could be in any language.</translation>
    </message>
    <message>
        <source>WRITING</source>
        <translation>WRITING</translation>
    </message>
    <message>
        <source>Create a social media post</source>
        <translation>Create a social media post</translation>
    </message>
    <message>
        <source>Create a social media post about: _____</source>
        <translation>Create a social media post about: _____</translation>
    </message>
    <message>
        <source>Enter the post idea</source>
        <translation>Enter the post idea</translation>
    </message>
    <message>
        <source>Write an essay</source>
        <translation>Write an essay</translation>
    </message>
    <message>
        <source>Write an essay about: _____</source>
        <translation>Write an essay about: _____</translation>
    </message>
    <message>
        <source>Enter the essay subject and details in any language</source>
        <translation>Enter the essay subject and details in any language</translation>
    </message>
    <message>
        <source>Write a story</source>
        <translation>Write a story</translation>
    </message>
    <message>
        <source>Write a story about: _____</source>
        <translation>Write a story about: _____</translation>
    </message>
    <message>
        <source>Enter the story subject and details in any language</source>
        <translation>Enter the story subject and details in any language</translation>
    </message>
    <message>
        <source>Write a poem</source>
        <translation>Write a poem</translation>
    </message>
    <message>
        <source>Write a poem about: _____</source>
        <translation>Write a poem about: _____</translation>
    </message>
    <message>
        <source>Enter the poem subject and details in any language</source>
        <translation>Enter the poem subject and details in any language</translation>
    </message>
    <message>
        <source>Write a screenplay</source>
        <translation>Write a screenplay</translation>
    </message>
    <message>
        <source>Write a screenplay about: _____</source>
        <translation>Write a screenplay about: _____</translation>
    </message>
    <message>
        <source>Enter the screenplay subject and details in any language</source>
        <translation>Enter the screenplay subject and details in any language</translation>
    </message>
    <message>
        <source>Write a dialog</source>
        <translation>Write a dialog</translation>
    </message>
    <message>
        <source>Write a dialog about: _____</source>
        <translation>Write a dialog about: _____</translation>
    </message>
    <message>
        <source>Enter the dialog subject and details in any language</source>
        <translation>Enter the dialog subject and details in any language</translation>
    </message>
    <message>
        <source>HEALTH</source>
        <translation>HEALTH</translation>
    </message>
    <message>
        <source>Create a training plan to gain muscles</source>
        <translation>Create a training plan to gain muscles</translation>
    </message>
    <message>
        <source>Create a training plan to gain muscles for a person with the following parameters: _____.</source>
        <translation>Create a training plan to gain muscles for a person with the following parameters: _____.</translation>
    </message>
    <message>
        <source>Enter your body parameters</source>
        <translation>Enter your body parameters</translation>
    </message>
    <message>
        <source>Create a training plan to lose weight</source>
        <translation>Create a training plan to lose weight</translation>
    </message>
    <message>
        <source>Create a training plan to lose weight for a person with the following parameters: _____.</source>
        <translation>Create a training plan to lose weight for a person with the following parameters: _____.</translation>
    </message>
    <message>
        <source>Improve health</source>
        <translation>Improve health</translation>
    </message>
    <message>
        <source>How can I improve my health by changing my diet.</source>
        <translation>How can I improve my health by changing my diet.</translation>
    </message>
    <message>
        <source>EDUCATION</source>
        <translation>EDUCATION</translation>
    </message>
    <message>
        <source>Write an admission essay</source>
        <translation>Write an admission essay</translation>
    </message>
    <message>
        <source>Write an admission essay to: _____</source>
        <translation>Write an admission essay to: _____</translation>
    </message>
    <message>
        <source>Enter university or school name</source>
        <translation>Enter university or school name</translation>
    </message>
    <message>
        <source>Learn a subject</source>
        <translation>Learn a subject</translation>
    </message>
    <message>
        <source>Give me information about: _____</source>
        <translation>Give me information about: _____</translation>
    </message>
    <message>
        <source>What subject you want to learn?</source>
        <translation>What subject you want to learn?</translation>
    </message>
    <message>
        <source>BUSINESS</source>
        <translation>BUSINESS</translation>
    </message>
    <message>
        <source>Generate business ideas</source>
        <translation>Generate business ideas</translation>
    </message>
    <message>
        <source>Generate business ideas about: _____</source>
        <translation>Generate business ideas about: _____</translation>
    </message>
    <message>
        <source>Enter business niche and details</source>
        <translation>Enter business niche and details</translation>
    </message>
    <message>
        <source>Marketing ideas</source>
        <translation>Marketing ideas</translation>
    </message>
    <message>
        <source>How do I market: _____</source>
        <translation>How do I market: _____</translation>
    </message>
    <message>
        <source>Enter product or service details</source>
        <translation>Enter product or service details</translation>
    </message>
    <message>
        <source>Ad slogans</source>
        <translation>Ad slogans</translation>
    </message>
    <message>
        <source>Generate ad slogans about: _____</source>
        <translation>Generate ad slogans about: _____</translation>
    </message>
    <message>
        <source>SOCIAL</source>
        <translation>SOCIAL</translation>
    </message>
    <message>
        <source>Write pickup lines</source>
        <translation>Write pickup lines</translation>
    </message>
    <message>
        <source>Write a pick up plan for the following situation: _____.</source>
        <translation>Write a pick up plan for the following situation: _____.</translation>
    </message>
    <message>
        <source>Describe the situation or location</source>
        <translation>Describe the situation or location</translation>
    </message>
    <message>
        <source>Discover new travel destinations</source>
        <translation>Discover new travel destinations</translation>
    </message>
    <message>
        <source>Give me list of countries I should visit based on my preferences: _____. Describe why.</source>
        <translation>Give me list of countries I should visit based on my preferences: _____. Describe why.</translation>
    </message>
    <message>
        <source>Describe what attractions you want to visit</source>
        <translation>Describe what attractions you want to visit</translation>
    </message>
    <message>
        <source>Write a motivational text</source>
        <translation>Write a motivational text</translation>
    </message>
    <message>
        <source>Write a motivational text for my friend.</source>
        <translation>Write a motivational text for my friend.</translation>
    </message>
    <message>
        <source>TRANSLATION</source>
        <translation>TRANSLATION</translation>
    </message>
    <message>
        <source>Translate my text to English</source>
        <translation>Translate my text to English</translation>
    </message>
    <message>
        <source>Translate &apos;_____&apos; to English. Detect Language.</source>
        <translation>Translate &apos;_____&apos; to English. Detect Language.</translation>
    </message>
    <message>
        <source>Enter phrase to translate in any Language</source>
        <translation>Enter phrase to translate in any Language</translation>
    </message>
    <message>
        <source>I want to chat with you in the language I choose</source>
        <translation>I want to chat with you in the language I choose</translation>
    </message>
    <message>
        <source>I want to chat with you in _____ language. Suggest topics we can chat about in this language. Communicate with me in this language only.</source>
        <translation>I want to chat with you in _____ language. Suggest topics we can chat about in this language. Communicate with me in this language only.</translation>
    </message>
    <message>
        <source>Enter Language of Conversation</source>
        <translation>Enter Language of Conversation</translation>
    </message>
    <message>
        <source>Give me dialog examples for the situation or topic</source>
        <translation>Give me dialog examples for the situation or topic</translation>
    </message>
    <message>
        <source>Give me dialog examples for the following situation: &apos;_____&apos;. Write examples in the language of the situation.</source>
        <translation>Give me dialog examples for the following situation: &apos;_____&apos;. Write examples in the language of the situation.</translation>
    </message>
    <message>
        <source>Enter Situation Details in Any Language</source>
        <translation>Enter Situation Details in Any Language</translation>
    </message>
    <message>
        <source>Give me question examples for the situation or topic</source>
        <translation>Give me question examples for the situation or topic</translation>
    </message>
    <message>
        <source>Give me question examples for the following situation: &apos;_____&apos;. Write examples in the language of the situation.</source>
        <translation>Give me question examples for the following situation: &apos;_____&apos;. Write examples in the language of the situation.</translation>
    </message>
    <message>
        <source>MOVIES</source>
        <translation>MOVIES</translation>
    </message>
    <message>
        <source>What do you think about the movie?</source>
        <translation>What do you think about the movie?</translation>
    </message>
    <message>
        <source>What do you think about _____ movie</source>
        <translation>What do you think about _____ movie</translation>
    </message>
    <message>
        <source>Enter movie name</source>
        <translation>Enter movie name</translation>
    </message>
    <message>
        <source>Tell me the cast of the movie</source>
        <translation>Tell me the cast of the movie</translation>
    </message>
    <message>
        <source>Tell me the cast of _____ movie</source>
        <translation>Tell me the cast of _____ movie</translation>
    </message>
    <message>
        <source>Enter movie or series</source>
        <translation>Enter movie or series</translation>
    </message>
    <message>
        <source>Reply to me as Yoda</source>
        <translation>Reply to me as Yoda</translation>
    </message>
    <message>
        <source>Reply to me as Klingon</source>
        <translation>Reply to me as Klingon</translation>
    </message>
    <message>
        <source>Reply to me as Vulcan</source>
        <translation>Reply to me as Vulcan</translation>
    </message>
    <message>
        <source>DICTIONARY</source>
        <translation>DICTIONARY</translation>
    </message>
    <message>
        <source>List synonyms of the word</source>
        <translation>List synonyms of the word</translation>
    </message>
    <message>
        <source>Give synonyms to the word/phrase: _____. Preserve language of the word/phrase.</source>
        <translation>Give synonyms to the word/phrase: _____. Preserve language of the word/phrase.</translation>
    </message>
    <message>
        <source>Enter word in any language</source>
        <translation>Enter word in any language</translation>
    </message>
    <message>
        <source>List antonyms of the word</source>
        <translation>List antonyms of the word</translation>
    </message>
    <message>
        <source>Give antonyms to the word/phrase: _____. Preserve language of the word/phrase.</source>
        <translation>Give antonyms to the word/phrase: _____. Preserve language of the word/phrase.</translation>
    </message>
    <message>
        <source>Write dictionary article about the word</source>
        <translation>Write dictionary article about the word</translation>
    </message>
    <message>
        <source>Write a dictionary structured article (by parts of speech) about word/phrase: _____. Write it in the language it is written.</source>
        <translation>Write a dictionary structured article (by parts of speech) about word/phrase: _____. Write it in the language it is written.</translation>
    </message>
    <message>
        <source>Meaning of word or phrase</source>
        <translation>Meaning of word or phrase</translation>
    </message>
    <message>
        <source>What is the meaning of: _____.</source>
        <translation>What is the meaning of: _____.</translation>
    </message>
    <message>
        <source>Enter word or phrase in any language</source>
        <translation>Enter word or phrase in any language</translation>
    </message>
    <message>
        <source>Coding</source>
        <translation>Coding</translation>
    </message>
    <message>
        <source>Solve the coding question in Python</source>
        <translation>Solve the coding question in Python</translation>
    </message>
    <message>
        <source>Solve the following coding question in python: _____</source>
        <translation>Solve the following coding question in python: _____</translation>
    </message>
    <message>
        <source>Enter the coding question</source>
        <translation>Enter the coding question</translation>
    </message>
    <message>
        <source>Create website code</source>
        <translation>Create website code</translation>
    </message>
    <message>
        <source>Write HTML for: _____.</source>
        <translation>Write HTML for: _____.</translation>
    </message>
    <message>
        <source>Enter website description</source>
        <translation>Enter website description</translation>
    </message>
    <message>
        <source>Not answered</source>
        <translation>Not answered</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Retry</translation>
    </message>
    <message>
        <source>Copy Code</source>
        <translation>Copy Code</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Regenerate</source>
        <translation>Regenerate</translation>
    </message>
    <message>
        <source>Editing your question</source>
        <translation>Editing your question</translation>
    </message>
    <message>
        <source>Cancel editing (Esc)</source>
        <translation>Cancel editing (Esc)</translation>
    </message>
    <message>
        <source>Replace this question?</source>
        <translation>Replace this question?</translation>
    </message>
    <message numerus="yes">
        <source>The %n question(s) after it and their answers will be removed.</source>
        <translation>
            <numerusform>The question after it and its answer will be removed.</numerusform>
            <numerusform>The %n questions after it and their answers will be removed.</numerusform>
        </translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Replace</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>Jump to latest</source>
        <translation>Jump to latest</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>Search all chats</source>
        <translation>Search all chats</translation>
    </message>
    <message>
        <source>Type to search titles, questions and answers of every chat</source>
        <translation>Type to search titles, questions and answers of every chat</translation>
    </message>
    <message>
        <source>No matches for “%1”</source>
        <translation>No matches for “%1”</translation>
    </message>
    <message>
        <source>Lists</source>
        <translation>Lists</translation>
    </message>
    <message>
        <source>Window</source>
        <translation>Window</translation>
    </message>
    <message>
        <source>Text Size</source>
        <translation>Text Size</translation>
    </message>
    <message>
        <source>New chat</source>
        <translation>New chat</translation>
    </message>
    <message>
        <source>Send the message</source>
        <translation>Send the message</translation>
    </message>
    <message>
        <source>New line</source>
        <translation>New line</translation>
    </message>
    <message>
        <source>Close the chat</source>
        <translation>Close the chat</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>Select</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>Show Chats</source>
        <translation>Show Chats</translation>
    </message>
    <message>
        <source>Show Prompts</source>
        <translation>Show Prompts</translation>
    </message>
    <message>
        <source>Show Images</source>
        <translation>Show Images</translation>
    </message>
    <message>
        <source>Show Favorites</source>
        <translation>Show Favorites</translation>
    </message>
    <message>
        <source>Go back</source>
        <translation>Go back</translation>
    </message>
    <message>
        <source>Keyboard shortcuts</source>
        <translation>Keyboard shortcuts</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>Larger text</source>
        <translation>Larger text</translation>
    </message>
    <message>
        <source>Smaller text</source>
        <translation>Smaller text</translation>
    </message>
    <message>
        <source>Normal text size</source>
        <translation>Normal text size</translation>
    </message>
    <message>
        <source>Keyboard Shortcuts</source>
        <translation>Keyboard Shortcuts</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>Stop the answer, cancel an edit</source>
        <translation>Stop the answer, cancel an edit</translation>
    </message>
    <message>
        <source>Search all chats, from the chat list</source>
        <translation>Search all chats, from the chat list</translation>
    </message>
    <message>
        <source>Ask Corvana from Anywhere</source>
        <translation>Ask Corvana from Anywhere</translation>
    </message>
    <message>
        <source>Add “Hey Corvana” to your launcher and give it a keyboard shortcut: you can ask a question without opening the app.</source>
        <translation>Add “Hey Corvana” to your launcher and give it a keyboard shortcut: you can ask a question without opening the app.</translation>
    </message>
    <message>
        <source>Press your shortcut anywhere and type a question.</source>
        <translation>Press your shortcut anywhere and type a question.</translation>
    </message>
    <message>
        <source>The answer appears on a card over your work.</source>
        <translation>The answer appears on a card over your work.</translation>
    </message>
    <message>
        <source>Continue it as a chat in Corvana whenever you want more.</source>
        <translation>Continue it as a chat in Corvana whenever you want more.</translation>
    </message>
    <message>
        <source>Add to Launcher</source>
        <translation>Add to Launcher</translation>
    </message>
    <message>
        <source>Give it a keyboard shortcut:
GNOME: Settings → Keyboard → View and Customize Shortcuts → Custom Shortcuts; add one with the command above.
KDE Plasma: System Settings → Shortcuts → Add Application, then choose “Hey Corvana”.</source>
        <translation>Give it a keyboard shortcut:
GNOME: Settings → Keyboard → View and Customize Shortcuts → Custom Shortcuts; add one with the command above.
KDE Plasma: System Settings → Shortcuts → Add Application, then choose “Hey Corvana”.</translation>
    </message>
    <message>
        <source>Siri Shortcuts</source>
        <translation>Siri Shortcuts</translation>
    </message>
    <message>
        <source>Ask Corvana a question from anywhere</source>
        <translation>Ask Corvana a question from anywhere</translation>
    </message>
    <message>
        <source>Siri</source>
        <translation>Siri</translation>
    </message>
    <message>
        <source>Installed as “%1”</source>
        <translation>Installed as “%1”</translation>
    </message>
    <message>
        <source>Saved in %1</source>
        <translation>Saved in %1</translation>
    </message>
    <message>
        <source>Continue in Corvana</source>
        <translation>Continue in Corvana</translation>
    </message>
    <message>
        <source>Ask Corvana</source>
        <translation>Ask Corvana</translation>
    </message>
    <message>
        <source>Corvana could not answer.</source>
        <translation>Corvana could not answer.</translation>
    </message>
    <message>
        <source>Corvana could not be opened.</source>
        <translation>Corvana could not be opened.</translation>
    </message>
    <message>
        <source>“%1” will be added to your applications. It runs:</source>
        <translation>“%1” will be added to your applications. It runs:</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Continue</translation>
    </message>
    <message>
        <source>Welcome to Corvana</source>
        <translation>Welcome to Corvana</translation>
    </message>
    <message>
        <source>Chat with AI about anything you like. Answers come clearly written, with formulas, code and links where they help.</source>
        <translation>Chat with AI about anything you like. Answers come clearly written, with formulas, code and links where they help.</translation>
    </message>
    <message>
        <source>Terms of Use</source>
        <translation>Terms of Use</translation>
    </message>
    <message>
        <source>Privacy Policy</source>
        <translation>Privacy Policy</translation>
    </message>
    <message>
        <source>and</source>
        <translation>and</translation>
    </message>
    <message>
        <source>Pictures, drawn for you</source>
        <translation>Pictures, drawn for you</translation>
    </message>
    <message>
        <source>Describe a picture and Corvana draws it in one of twenty styles. Or show it a photo and ask what is in it.</source>
        <translation>Describe a picture and Corvana draws it in one of twenty styles. Or show it a photo and ask what is in it.</translation>
    </message>
    <message>
        <source>Yours, and only yours</source>
        <translation>Yours, and only yours</translation>
    </message>
    <message>
        <source>Your chats stay on your machine. Star the answers you want to keep, hear them read aloud, and lock Corvana with a PIN.</source>
        <translation>Your chats stay on your machine. Star the answers you want to keep, hear them read aloud, and lock Corvana with a PIN.</translation>
    </message>
    <message>
        <source>GPT 3.5 - Basic AI</source>
        <translation>GPT 3.5 - Basic AI</translation>
    </message>
    <message>
        <source>GPT 5.2 - AI with Web Search</source>
        <translation>GPT 5.2 - AI with Web Search</translation>
    </message>
    <message>
        <source>GPT 5.2 Thinking - Deep Reasoning AI</source>
        <translation>GPT 5.2 Thinking - Deep Reasoning AI</translation>
    </message>
    <message>
        <source>VOICE</source>
        <translation>VOICE</translation>
    </message>
    <message>
        <source>Voice Gender</source>
        <translation>Voice Gender</translation>
    </message>
    <message>
        <source>Reset Voice Speed</source>
        <translation>Reset Voice Speed</translation>
    </message>
    <message>
        <source>Select Voice</source>
        <translation>Select Voice</translation>
    </message>
    <message>
        <source>AI</source>
        <translation>AI</translation>
    </message>
    <message>
        <source>Default AI Model</source>
        <translation>Default AI Model</translation>
    </message>
    <message>
        <source>GENERAL</source>
        <translation>GENERAL</translation>
    </message>
    <message>
        <source>Access Security - Turn Off</source>
        <translation>Access Security - Turn Off</translation>
    </message>
    <message>
        <source>Access Security - Turn On</source>
        <translation>Access Security - Turn On</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>Support</translation>
    </message>
    <message>
        <source>Share App</source>
        <translation>Share App</translation>
    </message>
    <message>
        <source>Share with Family</source>
        <translation>Share with Family</translation>
    </message>
    <message>
        <source>SHORTCUTS</source>
        <translation>SHORTCUTS</translation>
    </message>
    <message>
        <source>Male</source>
        <translation>Male</translation>
    </message>
    <message>
        <source>Female</source>
        <translation>Female</translation>
    </message>
    <message>
        <source>Voice Speed</source>
        <translation>Voice Speed</translation>
    </message>
    <message>
        <source>Voice Speed: %1%</source>
        <translation>Voice Speed: %1%</translation>
    </message>
    <message>
        <source>Select the default model for new chats</source>
        <translation>Select the default model for new chats</translation>
    </message>
    <message>
        <source>Enter PIN</source>
        <translation>Enter PIN</translation>
    </message>
    <message>
        <source>Please enter a new PIN</source>
        <translation>Please enter a new PIN</translation>
    </message>
    <message>
        <source>Confirm your PIN</source>
        <translation>Confirm your PIN</translation>
    </message>
    <message>
        <source>Confirm PIN doesn&apos;t match</source>
        <translation>Confirm PIN doesn&apos;t match</translation>
    </message>
    <message>
        <source>Try again in %1</source>
        <translation>Try again in %1</translation>
    </message>
    <message>
        <source>Setup PIN</source>
        <translation>Setup PIN</translation>
    </message>
    <message>
        <source>Change PIN</source>
        <translation>Change PIN</translation>
    </message>
    <message>
        <source>Rate Corvana</source>
        <translation>Rate Corvana</translation>
    </message>
    <message>
        <source>Enjoying Corvana?</source>
        <translation>Enjoying Corvana?</translation>
    </message>
    <message>
        <source>Allow</source>
        <translation>Allow</translation>
    </message>
    <message>
        <source>Don&apos;t Allow</source>
        <translation>Don&apos;t Allow</translation>
    </message>
    <message>
        <source>Usage Statistics</source>
        <translation>Usage Statistics</translation>
    </message>
    <message>
        <source>Keep usage statistics?</source>
        <translation>Keep usage statistics?</translation>
    </message>
    <message>
        <source>Corvana can note which screens and buttons you use, in a file in its data directory on this machine. Nothing is sent anywhere. You can delete the file at any time.</source>
        <translation>Corvana can note which screens and buttons you use, in a file in its data directory on this machine. Nothing is sent anywhere. You can delete the file at any time.</translation>
    </message>
    <message>
        <source>What can you tell me about this image?</source>
        <translation>What can you tell me about this image?</translation>
    </message>
    <message>
        <source>What plant is this? Please provide details about its characteristics and care requirements.</source>
        <translation>What plant is this? Please provide details about its characteristics and care requirements.</translation>
    </message>
    <message>
        <source>What type of rock or mineral is this? Please describe its characteristics and formation.</source>
        <translation>What type of rock or mineral is this? Please describe its characteristics and formation.</translation>
    </message>
    <message>
        <source>What insect is this? Please provide details about its characteristics and behavior.</source>
        <translation>What insect is this? Please provide details about its characteristics and behavior.</translation>
    </message>
    <message>
        <source>Take Photo</source>
        <translation>Take Photo</translation>
    </message>
    <message>
        <source>Camera Access Required</source>
        <translation>Camera Access Required</translation>
    </message>
    <message>
        <source>Please allow camera access in Settings to use this feature</source>
        <translation>Please allow camera access in Settings to use this feature</translation>
    </message>
    <message>
        <source>Analyze Image</source>
        <translation>Analyze Image</translation>
    </message>
    <message>
        <source>Analyzing details...</source>
        <translation>Analyzing details...</translation>
    </message>
    <message>
        <source>Processing image...</source>
        <translation>Processing image...</translation>
    </message>
    <message>
        <source>Examining features...</source>
        <translation>Examining features...</translation>
    </message>
    <message>
        <source>Identifying elements...</source>
        <translation>Identifying elements...</translation>
    </message>
    <message>
        <source>Almost done...</source>
        <translation>Almost done...</translation>
    </message>
    <message>
        <source>Finalizing analysis...</source>
        <translation>Finalizing analysis...</translation>
    </message>
    <message>
        <source>Failed to parse server response</source>
        <translation>Failed to parse server response</translation>
    </message>
    <message>
        <source>Analyzing image...</source>
        <translation>Analyzing image...</translation>
    </message>
    <message>
        <source>Analyze</source>
        <translation>Analyze</translation>
    </message>
    <message>
        <source>No Image</source>
        <translation>No Image</translation>
    </message>
    <message>
        <source>Please select an image first.</source>
        <translation>Please select an image first.</translation>
    </message>
    <message>
        <source>No Question</source>
        <translation>No Question</translation>
    </message>
    <message>
        <source>Please enter your question about the image.</source>
        <translation>Please enter your question about the image.</translation>
    </message>
    <message>
        <source>Failed to process image</source>
        <translation>Failed to process image</translation>
    </message>
    <message>
        <source>Paste Picture</source>
        <translation>Paste Picture</translation>
    </message>
    <message>
        <source>Your generated image will appear here</source>
        <translation>Your generated image will appear here</translation>
    </message>
    <message>
        <source>Generate Image</source>
        <translation>Generate Image</translation>
    </message>
    <message>
        <source>Enter your image description here...</source>
        <translation>Enter your image description here...</translation>
    </message>
    <message>
        <source>Mixing colors...</source>
        <translation>Mixing colors...</translation>
    </message>
    <message>
        <source>Crafting details...</source>
        <translation>Crafting details...</translation>
    </message>
    <message>
        <source>Adding finishing touches...</source>
        <translation>Adding finishing touches...</translation>
    </message>
    <message>
        <source>Bringing ideas to life...</source>
        <translation>Bringing ideas to life...</translation>
    </message>
    <message>
        <source>Creating magic...</source>
        <translation>Creating magic...</translation>
    </message>
    <message>
        <source>Applying artistic style...</source>
        <translation>Applying artistic style...</translation>
    </message>
    <message>
        <source>Blending imagination...</source>
        <translation>Blending imagination...</translation>
    </message>
    <message>
        <source>Failed to generate image</source>
        <translation>Failed to generate image</translation>
    </message>
    <message>
        <source>Generating art...</source>
        <translation>Generating art...</translation>
    </message>
    <message>
        <source>Describe image</source>
        <translation>Describe image</translation>
    </message>
    <message>
        <source>Generate</source>
        <translation>Generate</translation>
    </message>
    <message>
        <source>Please enter your image description here...</source>
        <translation>Please enter your image description here...</translation>
    </message>
    <message>
        <source>Failed to load generated image</source>
        <translation>Failed to load generated image</translation>
    </message>
    <message>
        <source>Photo</source>
        <translation>Photo</translation>
    </message>
    <message>
        <source>Anime</source>
        <translation>Anime</translation>
    </message>
    <message>
        <source>Oil Painting</source>
        <translation>Oil Painting</translation>
    </message>
    <message>
        <source>Watercolor</source>
        <translation>Watercolor</translation>
    </message>
    <message>
        <source>Digital Art</source>
        <translation>Digital Art</translation>
    </message>
    <message>
        <source>Pencil Sketch</source>
        <translation>Pencil Sketch</translation>
    </message>
    <message>
        <source>3D Render</source>
        <translation>3D Render</translation>
    </message>
    <message>
        <source>Pixel Art</source>
        <translation>Pixel Art</translation>
    </message>
    <message>
        <source>Comic</source>
        <translation>Comic</translation>
    </message>
    <message>
        <source>Pop Art</source>
        <translation>Pop Art</translation>
    </message>
    <message>
        <source>Minimalist</source>
        <translation>Minimalist</translation>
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
        <translation>Gothic</translation>
    </message>
    <message>
        <source>Impressionist</source>
        <translation>Impressionist</translation>
    </message>
    <message>
        <source>Abstract</source>
        <translation>Abstract</translation>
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
        <translation>Style:</translation>
    </message>
    <message>
        <source>Prompt:</source>
        <translation>Prompt:</translation>
    </message>
    <message>
        <source>Response:</source>
        <translation>Response:</translation>
    </message>
    <message>
        <source>Reanalyze</source>
        <translation>Reanalyze</translation>
    </message>
    <message>
        <source>Generated Images</source>
        <translation>Generated Images</translation>
    </message>
    <message>
        <source>Analyzed Images</source>
        <translation>Analyzed Images</translation>
    </message>
    <message>
        <source>History</source>
        <translation>History</translation>
    </message>
    <message>
        <source>Clear All</source>
        <translation>Clear All</translation>
    </message>
    <message>
        <source>Clear History</source>
        <translation>Clear History</translation>
    </message>
    <message>
        <source>Are you sure you want to delete all history items?</source>
        <translation>Are you sure you want to delete all history items?</translation>
    </message>
    <message>
        <source>Ask about image</source>
        <translation>Ask about image</translation>
    </message>
    <message>
        <source>What plant is that?</source>
        <translation>What plant is that?</translation>
    </message>
    <message>
        <source>What rock is that?</source>
        <translation>What rock is that?</translation>
    </message>
    <message>
        <source>What insect is that?</source>
        <translation>What insect is that?</translation>
    </message>
    <message>
        <source>Image AI</source>
        <translation>Image AI</translation>
    </message>
    <message>
        <source>Tap to select, hold play button to preview</source>
        <translation>Tap to select, hold play button to preview</translation>
    </message>
    <message>
        <source>Could not play voice sample. Please try again.</source>
        <translation>Could not play voice sample. Please try again.</translation>
    </message>
    <message>
        <source>Play a sample</source>
        <translation>Play a sample</translation>
    </message>
    <message>
        <source>Stop Reading</source>
        <translation>Stop Reading</translation>
    </message>
</context>
</TS>
