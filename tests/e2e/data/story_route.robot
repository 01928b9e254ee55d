# No tickets, enough rubies: two tickets bought, the route choice read with its start/ jump, the
# ticketed route after "StoryFinish", and its end: "StoryEndingFinish" and home.
{"wait_text": "Player ID: "}
{"tap": {"handler": "OnStartButtonClicked"}}
{"wait_scene": "MypageScene", "timeout": 60}
{"wait_text": "Two: The Last Train"}
{"tap": {"handler": "OnScenarioButtonClicked"}}
{"wait_popup": "TicketCheck"}
{"wait_text": "Free rubies  250 -> 150"}
{"tap": {"handler": "OnAddButtonClicked"}}
{"wait_text": "Free rubies  250 -> 50"}
{"wait": 0.3}
{"screenshot": "{OUT}/story_ticket_check.png"}
{"tap": {"handler": "OnOKButtonCliked"}}
{"wait_scene": "ScenarioScene"}
{"wait_text": "Walk me home"}
{"tap": {"handler": "OnNextPageButtonClicked"}}
{"wait_text": "Walk Mio home"}
{"tap": {"text": "Walk Mio home"}}
{"wait_popup": "StoryFinish"}
{"tap": {"text_key": "storyFinishPopup_buttonPositive"}}
{"wait_scene": "ScenarioScene"}
{"wait_text": "The cherry trees are in bloom"}
{"wait": 0.5}
{"screenshot": "{OUT}/story_route_a.png"}
{"tap": {"handler": "OnNextPageButtonClicked"}}
{"wait_popup": "StoryEndingFinish"}
{"wait_text": "Route A: Cherry Trees"}
{"screenshot": "{OUT}/story_ending.png"}
{"tap": {"text_key": "common_home"}}
{"wait_scene": "MypageScene"}
{"wait_no_popup": true}
{"tap": {"handler": "OnFlowChartButtonClicked"}}
{"wait_scene": "FlowchartScene"}
{"wait_popup": "TutorialHelp", "timeout": 5}
{"tap": {"handler": "OnOkButtonCliked"}}
{"wait_no_popup": true}
{"wait": 0.5}
{"screenshot": "{OUT}/story_flowchart.png"}
{"tap": {"path": "FlowchartScene/ScrollView/Viewport/Chart/ChapterButtons/Chapter5/Picture"}}
{"wait_text": "Reach the ending of Route B"}
{"screenshot": "{OUT}/story_flowchart_locked.png"}
{"dump_tree": "{OUT}/story_flowchart_tree.txt"}
{"tap": {"handler": "OnBackButtonClicked"}}
{"wait_scene": "MypageScene"}
{"dump_save": "{OUT}/story_route_save.json"}
