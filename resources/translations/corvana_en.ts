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
</context>
</TS>
